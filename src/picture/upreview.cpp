#include "picture/upreview.h"

#include "platform/core/picturefile.h"
#include "platform/widgets/imagecontrol.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QShowEvent>
#include <QTimer>

Tfpreview* fpreview = nullptr;

namespace {
// The smallest client area; smaller pictures are centred in it.
constexpr int kMinWidth = 160;
constexpr int kMinHeight = 120;
// No side of an X window may exceed this; a window of a very tall or very
// wide picture shows its top-left part at this size.
constexpr int kMaxSide = 32767;

} // namespace

struct Tfpreview::Decoded {
    bool ok = false;
    QImage picture;    // the quarter-size picture, null when it has no pixels
    QSize shownSize;   // the size PreviewImage takes
    QSize pictureSize; // as the caption shows it
};

Tfpreview::Tfpreview(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fpreview");
    SetBorderStyle(platform::BorderStyle::ToolWindow);
    // It only shows: the keyboard stays with the file dialog beside it.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetScreenCenter(true);
    SetClientSize(kMinWidth, kMinHeight);
}

// No load outlives the window: the task stops the one at work and waits for it.
Tfpreview::~Tfpreview() = default;

void Tfpreview::dropLoad() {
    decoder_.Cancel();
    PreviewBusy = false;
}

void Tfpreview::showEvent(QShowEvent* event) {
    platform::TForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void Tfpreview::closeEvent(QCloseEvent* event) {
    FormClose();
    platform::TForm::closeEvent(event);
}

void Tfpreview::FormShow() {
    delete PreviewImage;
    PreviewImage = new platform::TImage(Client());
    PreviewImage->setObjectName("PreviewImage");
    PreviewImage->SetAutoSize(false);
    PreviewImage->setGeometry(0, 0, 0, 0);
    PreviewImage->show();
    dropLoad();
    // The file dialog opens right after the preview and would cover it:
    // come to the front once it is up (without taking the keyboard from it).
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) raise();
    });
}

void Tfpreview::FormClose() {
    dropLoad();
    delete PreviewImage;
    PreviewImage = nullptr;
}

bool Tfpreview::LoadPreviewPicture(const QString& FileName) {
    // A folder or a name still being typed is no file; nor is anything
    // while the window is hidden and has no image to load into.
    if (PreviewBusy || !PreviewImage || !QFileInfo(FileName).isFile()) return false;
    const QString ext = platform::LowerExtension(FileName);
    const bool jpeg = ext == QLatin1String(".jpg");
    if (!jpeg && ext != QLatin1String(".bmp")) return false;
    PreviewBusy = true;
    // Widgets are touched on their own thread only: the picture comes back
    // to pictureLoaded there. A file the machine has not the memory or the
    // threads to read is one that cannot be read.
    decoder_.Start<Decoded>(
        [FileName, jpeg](const platform::CancelFlag& cancel) {
            return decode(FileName, jpeg, cancel);
        },
        [this](Decoded decoded) { pictureLoaded(decoded); },
        [this](platform::TaskFailure) { pictureLoaded(Decoded{}); });
    return true;
}

// On the worker: reads the file, touches nothing else.
Tfpreview::Decoded Tfpreview::decode(const QString& fileName, bool jpeg,
                                     const platform::CancelFlag& cancel) {
    Decoded result;
    if (jpeg) {
        // Straight at a quarter of the size: a large photograph is never
        // decoded whole for its preview.
        QImage decoded;
        if (!platform::DecodeJpegQuarter(fileName, decoded, &cancel)) return result;
        result.picture = decoded;
        result.shownSize = decoded.size();
        result.pictureSize = decoded.size() * 4;
    } else {
        QImage bitmap;
        if (!platform::LoadBmp(fileName, bitmap, &cancel) || cancel.load()) return result;
        // Averaging whole areas keeps fine detail (text, hatching) from
        // turning into noise the way picking every fourth pixel would.
        const QSize shrunk(bitmap.width() / 4, bitmap.height() / 4);
        const QSize shown = shrunk.boundedTo(QSize(kMaxSide, kMaxSide));
        if (!shrunk.isEmpty()) result.picture = platform::ShrinkByAveraging(bitmap, shrunk, shown);
        result.shownSize = shown;
        result.pictureSize = bitmap.size();
    }
    result.ok = true;
    return result;
}

void Tfpreview::pictureLoaded(const Decoded& decoded) {
    // (An answer for a selection that has moved on, or a window closed
    // meanwhile, is dropped by the task.)
    if (!PreviewBusy || !PreviewImage) return;
    PreviewBusy = false;
    if (!decoded.ok) {
        setWindowTitle(QStringLiteral("Error"));
        return;
    }
    PreviewImage->SetPicture(decoded.picture);
    PictureWidth = decoded.pictureSize.width();
    PictureHeight = decoded.pictureSize.height();
    PreviewImage->resize(decoded.shownSize);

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

void Tfpreview::ShowPreview(const QString& FileName) {
    setWindowTitle(QString());
    // The selection has moved on: what was loading for it must never show.
    dropLoad();
    LoadPreviewPicture(FileName);
}
