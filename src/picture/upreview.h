#pragma once
#include "platform/form.h"

#include <QString>
#include <cstdint>

namespace platform {
class TImage;
}

// Made each time the preview is shown and freed each time it is closed: it
// exists only while the window is visible.
extern platform::TImage* PreviewImage;
// The full size of the last picture loaded, as the caption shows it.
extern std::int32_t PictureWidth;
extern std::int32_t PictureHeight;
// True while LoadPreviewPicture runs; a load that finds it set does nothing.
extern bool PreviewBusy;

// The quarter-size preview shown beside the open dialog while a picture
// file is chosen, with the picture's full size in its caption.
class Tfpreview : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfpreview(QWidget* parent = nullptr);
    ~Tfpreview() override;

    // Shows the file: the caption " (W x H) " and a window fitted to the
    // quarter-size picture; an empty caption for what is not a ".jpg" or
    // ".bmp" file, "Error" for one that cannot be read.
    void ShowPreview(const QString& FileName);
    // Loads a ".jpg" or ".bmp" file into PreviewImage at a quarter of its
    // size and records its full size. True when a picture was loaded.
    bool LoadPreviewPicture(const QString& FileName);

protected:
    void FormShow() override;
    void FormClose() override;
};
