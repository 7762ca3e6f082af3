#include "picture/upreview.h"

#include "platform/imagecontrol.h"
#include "platform/picturefile.h"

#include <QFileInfo>
#include <QTimer>

platform::TImage* PreviewImage = nullptr;
std::int32_t PictureWidth = 0;
std::int32_t PictureHeight = 0;
bool PreviewBusy = false;

namespace {
// The smallest client area; smaller pictures are centred in it.
constexpr int kMinWidth = 160;
constexpr int kMinHeight = 120;
} // namespace

Tfpreview::Tfpreview(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fpreview");
    SetBorderStyle(platform::BorderStyle::ToolWindow);
    // It only shows: the keyboard stays with the file dialog beside it.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetScreenCenter(true);
    SetClientSize(kMinWidth, kMinHeight);
}

Tfpreview::~Tfpreview() {
    // The control dies with the window; forget it.
    PreviewImage = nullptr;
}

void Tfpreview::FormShow() {
    delete PreviewImage;
    PreviewImage = new platform::TImage(Client());
    PreviewImage->setObjectName("PreviewImage");
    PreviewImage->SetAutoSize(false);
    PreviewImage->setGeometry(0, 0, 0, 0);
    PreviewImage->show();
    PreviewBusy = false;
    // The file dialog opens right after the preview and would cover it:
    // come to the front once it is up (without taking the keyboard from it).
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) raise();
    });
}

void Tfpreview::FormClose() {
    delete PreviewImage;
    PreviewImage = nullptr;
}

bool Tfpreview::LoadPreviewPicture(const QString& FileName) {
    // A folder or a name still being typed is no file; nor is anything
    // while the window is hidden and has no image to load into.
    if (PreviewBusy || !PreviewImage || !QFileInfo(FileName).isFile()) return false;
    PreviewBusy = true;
    bool loaded = false;
    const QString ext = platform::LowerExtension(FileName);
    if (ext == QLatin1String(".jpg")) {
        // Straight at a quarter of the size: a large photograph is never
        // decoded whole for its preview.
        QImage decoded;
        if (platform::DecodeJpegQuarter(FileName, decoded)) {
            PreviewImage->SetPicture(decoded);
            PictureWidth = decoded.width() * 4;
            PictureHeight = decoded.height() * 4;
            PreviewImage->resize(decoded.size());
            loaded = true;
        } else {
            setWindowTitle(QStringLiteral("Error"));
        }
    } else if (ext == QLatin1String(".bmp")) {
        QImage bitmap;
        if (platform::LoadBmp(FileName, bitmap)) {
            PictureWidth = bitmap.width();
            PictureHeight = bitmap.height();
            // Averaging whole areas keeps fine detail (text, hatching) from
            // turning into noise the way picking every fourth pixel would.
            const QSize shrunk(PictureWidth / 4, PictureHeight / 4);
            PreviewImage->SetPicture(shrunk.isEmpty() ? QImage()
                                                      : bitmap.scaled(shrunk, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation));
            PreviewImage->resize(shrunk);
            loaded = true;
        } else {
            setWindowTitle(QStringLiteral("Error"));
        }
    }
    PreviewBusy = false;
    return loaded;
}

void Tfpreview::ShowPreview(const QString& FileName) {
    setWindowTitle(QString());
    if (!LoadPreviewPicture(FileName)) return;
    setWindowTitle(QString::asprintf(" (%d x %d) ", PictureWidth, PictureHeight));

    const int w = PreviewImage->width(), h = PreviewImage->height();
    int clientWidth = kMinWidth, left = kMinWidth / 2 - w / 2;
    if (w > kMinWidth) {
        clientWidth = w;
        left = 0;
    }
    int clientHeight = kMinHeight, top = kMinHeight / 2 - h / 2;
    if (h > kMinHeight) {
        clientHeight = h;
        top = 0;
    }
    SetClientSize(clientWidth, clientHeight);
    PreviewImage->move(left, top);
}
