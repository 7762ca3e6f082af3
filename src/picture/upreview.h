#pragma once
#include "platform/core/backgroundtask.h"
#include "platform/core/picturefile.h"
#include "platform/widgets/form.h"

#include <QString>
#include <cstdint>

namespace platform {
class TImage;
}

// The quarter-size preview shown beside the open dialog while a picture
// file is chosen, with the picture's full size in its caption. Pictures are
// decoded on the background task, so that the dialog answers every key and
// click at once however long a file takes (the wait cursor shows meanwhile);
// what the task gives back is shown only if the selection has not moved on.
class Tfpreview : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfpreview(QWidget* parent = nullptr);
    ~Tfpreview() override;

    // Made each time the preview is shown and freed each time it is closed:
    // it exists only while the window is visible.
    platform::TImage* PreviewImage = nullptr;
    // The full size of the last picture loaded, as the caption shows it.
    std::int32_t PictureWidth = 0;
    std::int32_t PictureHeight = 0;
    // True while a load started by LoadPreviewPicture is under way, until
    // its picture is shown or it fails or is dropped; a load that finds it
    // set does nothing.
    bool PreviewBusy = false;

    // Shows the file: clears the caption, drops a load still under way and
    // loads this one. Once it is decoded: the caption " (W x H) " and a
    // window fitted to the quarter-size picture; "Error" for a file that
    // cannot be read. The caption stays empty for what is not a ".jpg" or
    // ".bmp" file.
    void ShowPreview(const QString& FileName);
    // Starts loading a ".jpg" or ".bmp" file into PreviewImage at a quarter
    // of its size, recording its full size. True when a load was started.
    bool LoadPreviewPicture(const QString& FileName);

    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Decoded;
    static Decoded decode(const QString& fileName, bool jpeg, const platform::CancelFlag& cancel);
    void pictureLoaded(const Decoded& decoded);
    void dropLoad();

    // A new load drops the one before, which stops at once; the window's
    // end waits for the one under way.
    platform::BackgroundTask decoder_;
};

// The preview window, made once at start-up (CreateForms); the open dialog
// of fpicture shows it.
extern Tfpreview* fpreview;
