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
    decoder_.setMaxThreadCount(1);
    SetBorderStyle(platform::BorderStyle::ToolWindow);
    // It only shows: the keyboard stays with the file dialog beside it.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetScreenCenter(true);
    SetClientSize(kMinWidth, kMinHeight);
}

Tfpreview::~Tfpreview() {
    // No worker outlives the window: stop the one at work and wait for it.
    dropLoad();
    decoder_.waitForDone();
}

void Tfpreview::dropLoad() {
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    decoder_.clear();
    ++load_;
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
    const quint64 load = ++load_;
    auto cancel = std::make_shared<platform::CancelFlag>(false);
    cancel_ = cancel;
    decoder_.start([this, FileName, jpeg, load, cancel] {
        if (cancel->load()) return;
        const Decoded decoded = decode(FileName, jpeg, *cancel);
        if (cancel->load()) return;
        // Widgets are touched on their own thread only.
        QMetaObject::invokeMethod(
            this, [this, load, decoded] { pictureLoaded(load, decoded); }, Qt::QueuedConnection);
    });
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

void Tfpreview::pictureLoaded(quint64 load, const Decoded& decoded) {
    // The selection has moved on, or the window was closed, meanwhile.
    if (load != load_ || !PreviewBusy || !PreviewImage) return;
    cancel_.reset();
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
