#include "picture/upreview.h"

#include "platform/imagecontrol.h"
#include "platform/picturefile.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <vector>

Tfpreview* fpreview = nullptr;

namespace upreview {
platform::TImage* PreviewImage = nullptr;
std::int32_t PictureWidth = 0;
std::int32_t PictureHeight = 0;
bool PreviewBusy = false;
} // namespace upreview

using namespace upreview;

namespace {
// The smallest client area; smaller pictures are centred in it.
constexpr int kMinWidth = 160;
constexpr int kMinHeight = 120;
// No side of an X window may exceed this; a window of a very tall or very
// wide picture shows its top-left part at this size.
constexpr int kMaxSide = 32767;

// Shrinks a picture to `size` (at most a quarter of it on each side) by
// averaging the block of pixels that each new pixel covers, keeping only
// the top-left `keep` of the result. Qt's smooth scaling crashes on extreme
// shapes such as 64 by 1,048,576; this costs one pass over the pixels kept,
// whatever the shape.
QImage shrinkByAveraging(const QImage& source, QSize size, QSize keep) {
    const int w = std::min(size.width(), keep.width());
    const int h = std::min(size.height(), keep.height());
    QImage result(w, h, QImage::Format_RGB32);
    if (result.isNull()) return result;
    // Each new pixel covers the source columns [left[x], left[x + 1]) and
    // rows [top(y), top(y + 1)).
    std::vector<int> left(std::size_t(w) + 1);
    for (int x = 0; x <= w; ++x)
        left[std::size_t(x)] = int(qint64(x) * source.width() / size.width());
    const auto top = [&](int y) { return int(qint64(y) * source.height() / size.height()); };
    std::vector<quint32> sums(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int rowFrom = top(y), rowTo = top(y + 1);
        for (int sy = rowFrom; sy < rowTo; ++sy) {
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            for (int x = 0; x < w; ++x) {
                quint32* sum = &sums[std::size_t(x) * 3];
                for (int sx = left[std::size_t(x)]; sx < left[std::size_t(x) + 1]; ++sx) {
                    sum[0] += quint32(qRed(in[sx]));
                    sum[1] += quint32(qGreen(in[sx]));
                    sum[2] += quint32(qBlue(in[sx]));
                }
            }
        }
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 n =
                quint32(rowTo - rowFrom) * quint32(left[std::size_t(x) + 1] - left[std::size_t(x)]);
            const quint32* sum = &sums[std::size_t(x) * 3];
            out[x] = qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n),
                          int((sum[2] + n / 2) / n));
        }
    }
    return result;
}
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
    // The control dies with the window; forget it.
    PreviewImage = nullptr;
}

void Tfpreview::dropLoad() {
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    decoder_.clear();
    ++load_;
    PreviewBusy = false;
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
        if (!shrunk.isEmpty()) result.picture = shrinkByAveraging(bitmap, shrunk, shown);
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
