#pragma once
// A player let loose on the real windows: seeded random steps (the
// launcher's buttons and keys, pictures opened and pasted, full view, the
// chip size, play by mouse and by keys, access keys, Ctrl+Z, Ctrl+Y and H,
// windows closed and opened again, the cube's window sized narrow and wide,
// the cube's random play), and after every step the rules that hold
// whatever was done:
// - every window is its menu rows and its client area, nothing besides;
//   Quirlo's picture fills the client area and is the size of what was
//   last loaded (cropped to the screen);
// - a screen reader finds every menu item of every shown window, once,
//   where it is drawn, as a menu item of the row it is in; no two items of
//   a row overlap;
// - the captions and score lines say the core's score; a move taken back
//   and made again gives back the same picture, board or faces.
//
// Everything the windows draw from (the clock the games seed from, the
// answers to message boxes and to the open dialog, the cube's and the
// stopwatch's timers) comes from the walk's one generator, so a seed
// replays the same walk. tst_sequence runs a few seeds; `make soak` runs
// one for as long as asked.
#include "bmpfixtures.h"
#include "chipsupport.h"
#include "cube/umagiccube.h"
#include "imagesupport.h"
#include "menurows.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "platform/core/random.h"
#include "platform/system/screen.h"
#include "platform/widgets/imagecontrol.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/messages.h"
#include "shell/forms.h"
#include "shell/uabout.h"
#include "shell/ustart.h"
#include "word/uword.h"
#include "word/wordsolver.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace walk {

// A picture the walk can open or paste, and what Quirlo must show for it:
// its size cropped to the screen, or nothing new (a file it cannot read).
struct Picture {
    QString name;
    QSize size;          // invalid for one that cannot be read
    QString path;        // a file to open
    QByteArray png = {}; // or a picture to paste
};

// What a screen reader would read of a menu bar's item.
inline QString Spoken(const QAction* action) {
    return QString(action->text()).remove(QLatin1Char('&'));
}

inline QString Describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString Describe(const QSize& s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Eats the timer events of the timers it watches: their ticks are the
// walk's to give, one step at a time, not the wall clock's.
class TimerGate final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

class Walker;
inline Walker*& Current() {
    static Walker* walker = nullptr;
    return walker;
}

class Walker {
public:
    // keep: how many of the last steps the log holds (0: all of them), so
    // that a long soak does not grow by its own log.
    explicit Walker(unsigned seed, int keep = 0) : seed_(seed), keep_(keep), rng_(seed) {
        Current() = this;
        previousLog_ = qInstallMessageHandler(&Walker::filterLog);
        platform::SetMessageHandler([this](const platform::MessageRequest& r) {
            messages_ << r.text;
            const bool ok = rng_() % 3 != 0;
            note(QStringLiteral("message \"%1\" answered %2")
                     .arg(QString(r.text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                          ok ? QStringLiteral("OK") : QStringLiteral("Cancel")));
            return ok;
        });
        platform::SetClockSource([this] { return clock_; });
        makePictures();
        CreateForms();
        fstart->Timer1->installEventFilter(&gate_);
        fmagiccube->Timer1->installEventFilter(&gate_);
        qApp->installEventFilter(&dialogs_);
        dialogs_.walker = this;
        // However Paste was chosen (its item, its key, a key on an item lit
        // by a shared access key), the picture is then what is on the
        // clipboard.
        QObject::connect(fpicture->Paste1, &QAction::triggered, [this] { pasted_ = true; });
        fstart->ShowForm();
        settle();
        installCrashReport();
    }

    ~Walker() {
        removeCrashReport();
        qApp->removeEventFilter(&dialogs_);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        DestroyForms();
        QGuiApplication::clipboard()->clear();
        platform::SetClockSource({});
        platform::SetMessageHandler({});
        qInstallMessageHandler(previousLog_);
        Current() = nullptr;
    }

    unsigned Seed() const { return seed_; }
    int Steps() const { return steps_; }

    // The steps kept, one a line, numbered from 1 at the walk's start.
    QString Log() const {
        QString text;
        const int first = steps_ - int(log_.size()) + 1;
        for (int k = 0; k < log_.size(); ++k)
            text += QStringLiteral("  %1 %2\n").arg(first + k).arg(log_[k]);
        return text;
    }

    // One step, and every rule after it: empty while they hold, otherwise
    // what broke.
    QString Step() {
        ++steps_;
        log_ << QString();
        current_.clear();
        if (keep_ > 0 && log_.size() > keep_) log_.removeFirst();
        clock_ = rng_() % 86400000u;
        messages_.clear();
        chosenFile_.reset();
        pasted_ = false;
        act();
        settle();
        if (pasted_ && onClipboard_.isValid()) expected_ = onScreen(onClipboard_);
        // The open dialog may have come up from a key or a click: what was
        // chosen in it is what Quirlo shows now.
        if (chosenFile_ && chosenFile_->size.isValid()) expected_ = onScreen(chosenFile_->size);
        traceStep();
        QString broken = check();
        // A window's new size and its layout reach it through the event
        // loop: give them a moment before calling a rule broken.
        for (int i = 0; !broken.isEmpty() && i < 20; ++i) {
            QTest::qWait(10);
            broken = check();
        }
        return broken;
    }

    // Where a failure is told: the seed, the step, how to replay it and the
    // steps that led there.
    QString Report(const QString& broken) const {
        return QStringLiteral("seed %1, step %2: %3\nreplay: BRIMZEL_SEQ_SEED=%1 "
                              "BRIMZEL_SEQ_STEPS=%2\nsteps:\n%4")
            .arg(seed_)
            .arg(Steps())
            .arg(broken, Log());
    }

private:
    // ---- The pictures ----

    void makePictures() {
        // Narrower and wider than Quirlo's menu (one row needs 289 pixels,
        // its narrowest form 80 with the bar's frame), too small to play,
        // and larger than the screen.
        const QSize sizes[] = {{64, 48},    {127, 64},  {1, 60},    {288, 50},  {289, 50},
                               {200, 150},  {400, 300}, {641, 100}, {641, 480}, {800, 600},
                               {1000, 700}, {1600, 40}, {90, 900}};
        int k = 0;
        for (const QSize& s : sizes) {
            const QImage image =
                Solid(s.width(), s.height(), QColor::fromHsv((k * 37) % 360, 200, 200).rgb());
            const bool jpeg = k % 3 == 2;
            const QString name = QStringLiteral("p%1x%2.%3")
                                     .arg(s.width())
                                     .arg(s.height())
                                     .arg(jpeg ? "jpg" : "bmp");
            const QString path = dir_.filePath(name);
            if (image.save(path, jpeg ? "JPG" : "BMP")) files_.push_back({name, s, path});
            pastes_.push_back({QStringLiteral("png %1").arg(Describe(s)), s, QString(),
                               ImageBytes(image, "PNG")});
            ++k;
        }
        // What Open must refuse, leaving the picture as it was.
        QFile damaged(dir_.filePath("damaged.bmp"));
        if (damaged.open(QIODevice::WriteOnly)) damaged.write(BmpHeader(100, 100, 24, 0, 0, 30000));
        files_.push_back({"damaged.bmp", QSize(), damaged.fileName()});
        QDir(dir_.path()).mkpath("folder.bmp");
        files_.push_back({"folder.bmp", QSize(), dir_.filePath("folder.bmp")});
        // Only for the preview, which decodes on a worker.
        QFile tall(dir_.filePath("tall.bmp"));
        if (tall.open(QIODevice::WriteOnly))
            tall.write(BmpHeader(64, 1048576, 8, 1, 256, 2) + QByteArray("\0\1", 2));
        previews_ = {tall.fileName()};
        for (const Picture& p : files_)
            previews_ << p.path;
    }

    QSize onScreen(QSize s) const { return s.boundedTo(platform::ScreenSize()); }

    // ---- Driving ----

    int pick(int n) { return n <= 1 ? 0 : int(rng_() % unsigned(n)); }
    bool chance(int percent) { return int(rng_() % 100) < percent; }

    void note(const QString& what) {
        QString& line = log_.last();
        if (!line.isEmpty()) line += QStringLiteral("; ");
        line += what;
        current_ = line.toStdString();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static QList<platform::TForm*> forms() {
        QList<platform::TForm*> all;
        for (platform::TForm* f : std::initializer_list<platform::TForm*>{
                 fstart, fpicture, fword, fmagiccube, fabout, fpreview})
            if (f) all << f;
        return all;
    }

    static QList<platform::TForm*> shown() {
        QList<platform::TForm*> all;
        for (platform::TForm* f : forms())
            if (f->isVisible()) all << f;
        return all;
    }

    static QMenuBar* barOf(const platform::TForm* w) {
        return qobject_cast<QMenuBar*>(w->menuWidget());
    }

    void activate(QWidget* w) {
        if (QApplication::activeWindow() == w) return;
        w->raise();
        w->activateWindow();
        settle();
    }

    // Keys go where the keyboard is, as a person's do: an open menu, else
    // the window's focus widget.
    void key(QWidget* window, int k, Qt::KeyboardModifiers mods, const QString& name) {
        note(QStringLiteral("%1: %2").arg(window->objectName(), name));
        activate(window);
        QWidget* target = QApplication::activePopupWidget();
        if (!target) {
            QWidget* focus = QApplication::focusWidget();
            target = focus && focus->window() == window ? focus : window;
        }
        QTest::keyClick(target, Qt::Key(k), mods);
    }

    void clickItem(platform::TForm* w, QAction* action) {
        note(QStringLiteral("%1: click %2").arg(w->objectName(), action->objectName()));
        QMenuBar* bar = barOf(w);
        if (!bar || bar->isHidden()) return;
        for (QMenuBar* row : MenuBarRows(bar))
            if (row->actions().contains(action)) {
                QTest::mouseClick(row, Qt::LeftButton, {}, row->actionGeometry(action).center());
                return;
            }
    }

    void clickAt(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        note(QStringLiteral("%1: %2 click at %3,%4")
                 .arg(w->objectName(), button == Qt::LeftButton ? "left" : "right")
                 .arg(at.x())
                 .arg(at.y()));
        QTest::mouseClick(w, button, {}, at);
    }

    void drag(QWidget* w, QPoint from, int moves) {
        note(
            QStringLiteral("%1: drag from %2,%3").arg(w->objectName()).arg(from.x()).arg(from.y()));
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QPoint at = from;
        for (int i = 0; i < moves; ++i) {
            at += QPoint(pick(81) - 40, pick(81) - 40);
            QTest::mouseMove(w, at);
        }
        note(QStringLiteral("to %1,%2").arg(at.x()).arg(at.y()));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }

    QPoint somewhere(const QWidget* w) {
        return QPoint(pick(qMax(1, w->width())), pick(qMax(1, w->height())));
    }

    // The open dialog runs its own loop: it is answered as soon as it shows.
    struct DialogAnswerer final : public QObject {
        Walker* walker = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<QFileDialog*>(watched)) {
                auto* dialog = static_cast<QFileDialog*>(watched);
                QTimer::singleShot(0, dialog, [this, dialog] { walker->answer(dialog); });
            }
            return false;
        }
    };

    void answer(QFileDialog* dialog) {
        if (!dialog->isVisible()) return;
        if (chance(15)) {
            note("dialog cancelled");
            dialog->reject();
            return;
        }
        const Picture& file = files_[pick(int(files_.size()))];
        note("dialog chose " + file.name);
        chosenFile_ = file;
        // Typed into the name box as a whole path: what the list had
        // selected before must not be taken instead.
        if (auto* list = dialog->findChild<QAbstractItemView*>("listView")) list->clearSelection();
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(file.path);
        // Past QFileDialog's own accept, which walks into a folder rather
        // than choose it: Open is to be handed what the player typed.
        dialog->QDialog::accept();
    }

    void setClipboard(const Picture& p) {
        auto* mime = new QMimeData;
        mime->setData("image/png", p.png);
        QGuiApplication::clipboard()->setMimeData(mime);
        onClipboard_ = p.size;
    }

    // ---- The steps ----

    struct Choice {
        int weight;
        std::function<void()> run;
    };

    void act() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            actOnPopup(qobject_cast<QMenu*>(popup), popup);
            return;
        }
        std::vector<Choice> choices;
        choices.push_back({12, [this] { actOnLauncher(); }});
        if (fpicture->isVisible()) choices.push_back({40, [this] { actOnPicture(); }});
        if (fword->isVisible()) choices.push_back({12, [this] { actOnWord(); }});
        if (fmagiccube->isVisible()) choices.push_back({18, [this] { actOnCube(); }});
        if (fabout->isVisible()) choices.push_back({3, [this] { actOnAbout(); }});
        choices.push_back({2, [this] { actOnPreview(); }});
        int total = 0;
        for (const Choice& c : choices)
            total += c.weight;
        int at = pick(total);
        for (const Choice& c : choices) {
            if (at < c.weight) {
                c.run();
                return;
            }
            at -= c.weight;
        }
    }

    void actOnPopup(QMenu* menu, QWidget* popup) {
        const int what = pick(10);
        if (menu && what < 4) {
            QList<QAction*> items;
            for (QAction* a : menu->actions())
                if (a->isVisible() && !a->isSeparator() && !menu->actionGeometry(a).isEmpty())
                    items << a;
            if (!items.isEmpty()) {
                QAction* a = items[pick(int(items.size()))];
                note(QStringLiteral("%1: click %2").arg(menu->objectName(), a->objectName()));
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        }
        static const int keys[] = {Qt::Key_Down,   Qt::Key_Up,    Qt::Key_Return,
                                   Qt::Key_Escape, Qt::Key_Right, Qt::Key_Left};
        const int k = keys[pick(int(std::size(keys)))];
        note(QStringLiteral("%1: key %2").arg(popup->objectName(), QKeySequence(k).toString()));
        QTest::keyClick(popup, Qt::Key(k));
    }

    void actOnLauncher() {
        struct Button {
            platform::TSpeedButton* button;
            int key;
        };
        // Exit ends the program, and the walk with it: not among them.
        const Button buttons[] = {
            {fstart->btnquirlo, Qt::Key_Q}, {fstart->btncircles, Qt::Key_C},
            {fstart->btnword, Qt::Key_W},   {fstart->btnmagic, Qt::Key_M},
            {fstart->btnstop99, Qt::Key_S}, {fstart->btnresetclock, Qt::Key_R},
            {fstart->btnabout, Qt::Key_F1}};
        const int which = pick(10) < 6 ? pick(2) : pick(int(std::size(buttons)));
        const Button& b = buttons[which];
        if (chance(50)) {
            note("fstart: click " + b.button->objectName());
            QTest::mouseClick(b.button, Qt::LeftButton);
        } else {
            key(fstart, b.key, {}, QKeySequence(b.key).toString());
        }
        if (b.button == fstart->btnquirlo) expected_ = QSize(120, 84);
        if (b.button == fstart->btncircles) expected_ = QSize(200, 200);
        if (b.button == fstart->btnstop99 && fstart->Timer1->isActive() && chance(50)) {
            note("clock ticks");
            fstart->Timer1Timer();
        }
    }

    void actOnPicture() {
        Tfpicture* w = fpicture;
        const int what = pick(100);
        if (what < 10) {
            // Open: by the item, by a click on it or by its access key,
            // which it shares with Options.
            const int how = pick(3);
            if (how == 0) {
                note("fpicture: Open");
                w->Open1->trigger();
            } else if (how == 1) {
                clickItem(w, w->Open1);
            } else {
                key(w, Qt::Key_O, Qt::AltModifier, "Alt+O");
            }
        } else if (what < 22) {
            const Picture& p = pastes_[pick(int(pastes_.size()))];
            setClipboard(p);
            note("clipboard: " + p.name);
            const int how = pick(3);
            if (how == 0) {
                note("fpicture: Paste");
                w->Paste1->trigger();
            } else if (how == 1) {
                clickItem(w, w->Paste1);
            } else {
                key(w, Qt::Key_P, Qt::AltModifier, "Alt+P");
            }
        } else if (what < 42) {
            // Play by mouse: on a chip's centre, or anywhere.
            if (!w->PuzzleImage) return;
            const int n = w->Board.Count();
            if (n > 0 && chance(70)) {
                clickAt(w->PuzzleImage, Centre(w->Board, 1 + pick(n)));
            } else {
                clickAt(w->PuzzleImage, somewhere(w->PuzzleImage),
                        chance(15) ? Qt::RightButton : Qt::LeftButton);
            }
        } else if (what < 60) {
            static const int keys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Left,
                                       Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                       Qt::Key_Space, Qt::Key_Escape};
            const int k = keys[pick(int(std::size(keys)))];
            key(w, k, {}, QKeySequence(k).toString());
        } else if (what < 68) {
            undoRedo(w);
        } else if (what < 71) {
            key(w, Qt::Key_H, {}, "H");
            // The answer comes from a worker: wait for it, so that the walk
            // does not hang on how fast that is.
            for (int i = 0; i < 500 && fpicture && fpicture->HintPending(); ++i)
                QTest::qWait(10);
        } else if (what < 76) {
            // Change Grid, then the keys that size the chips, or a drag.
            note("fpicture: Change Grid");
            w->ChangeGrid1->trigger();
            settle();
            const int sizing = pick(4);
            for (int i = 0; i < sizing; ++i) {
                static const int keys[] = {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
                const int k = keys[pick(4)];
                key(w, k, {}, QKeySequence(k).toString());
            }
            if (fpicture->PuzzleImage && chance(30))
                drag(fpicture->PuzzleImage, somewhere(fpicture->PuzzleImage), 1 + pick(4));
            else if (chance(70))
                key(w, chance(50) ? Qt::Key_Return : Qt::Key_Escape, {}, "end sizing");
        } else if (what < 80) {
            note("fpicture: Full view");
            (chance(50) ? w->Fullview : w->FullView1)->trigger();
        } else if (what < 86) {
            // Access keys, Options among them.
            static const int keys[] = {Qt::Key_N, Qt::Key_O, Qt::Key_R, Qt::Key_O, Qt::Key_N};
            const int k = keys[pick(int(std::size(keys)))];
            key(w, k, Qt::AltModifier, "Alt+" + QKeySequence(k).toString());
        } else if (what < 90) {
            QAction* items[] = {w->NewGame1, w->Options, w->Return1};
            clickItem(w, items[pick(3)]);
        } else if (what < 94) {
            QAction* items[] = {w->Level1, w->Level2, w->Showgrid};
            QAction* a = items[pick(3)];
            note("fpicture: " + a->objectName());
            a->trigger();
        } else if (what < 96) {
            if (w->PuzzleImage) drag(w->PuzzleImage, somewhere(w->PuzzleImage), 1 + pick(5));
        } else {
            note("fpicture: close");
            w->close();
        }
    }

    void actOnWord() {
        Tfword* w = fword;
        const int what = pick(100);
        if (what < 25) {
            const int k = pick(TileCount);
            clickAt(w->Tiles[k], QPoint(5, 5));
        } else if (what < 45) {
            static const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,   Qt::Key_Down,
                                       Qt::Key_A,    Qt::Key_Z,     Qt::Key_Space};
            const int k = keys[pick(int(std::size(keys)))];
            key(w, k, {}, QKeySequence(k).toString());
        } else if (what < 60) {
            undoRedo(w);
        } else if (what < 64) {
            const bool wanted = !w->Board.SloganEntry &&
                                w->Board.Position() != w->Board.SloganGoal() &&
                                WordSolver::Reachable(w->Board.Position(), w->Board.SloganGoal());
            const SlidePosition before = w->Board.Position();
            key(w, Qt::Key_H, {}, "H");
            for (int i = 0; wanted && i < 500 && fword->Board.Position() == before; ++i)
                QTest::qWait(10);
        } else if (what < 74) {
            static const int keys[] = {Qt::Key_R, Qt::Key_N, Qt::Key_C, Qt::Key_N};
            const int k = keys[pick(int(std::size(keys)))];
            key(w, k, Qt::AltModifier, "Alt+" + QKeySequence(k).toString());
        } else if (what < 84) {
            QAction* items[] = {w->New1, w->Edit1, w->Score1, w->Return1};
            clickItem(w, items[pick(4)]);
        } else if (what < 94) {
            key(w, chance(50) ? Qt::Key_Return : Qt::Key_Escape, {}, "Enter or Esc");
        } else {
            note("fword: close");
            w->close();
        }
    }

    void actOnCube() {
        Tfmagiccube* w = fmagiccube;
        const int what = pick(100);
        if (what < 12) {
            static const int widths[] = {60, 90, 140, 200, 260, 320, 480, 700};
            const int width = widths[pick(int(std::size(widths)))];
            const int height = 100 + pick(400);
            note(QStringLiteral("fmagiccube: resize to %1x%2").arg(width).arg(height));
            w->resize(width, height);
        } else if (what < 27) {
            drag(w->PaintBox1, somewhere(w->PaintBox1), 1 + pick(4));
        } else if (what < 35) {
            clickAt(w->PaintBox1, somewhere(w->PaintBox1));
        } else if (what < 52) {
            static const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                       Qt::Key_Space};
            static const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                         Qt::ControlModifier};
            const int k = keys[pick(int(std::size(keys)))];
            const Qt::KeyboardModifiers m = mods[pick(3)];
            key(w, k, m, QKeySequence(int(m) | k).toString());
        } else if (what < 62) {
            undoRedo(w);
        } else if (what < 65) {
            // The first hint builds tables for seconds; the walk calls it
            // off at once by turning the cube, before its answer can come.
            key(w, Qt::Key_H, {}, "H");
            key(w, Qt::Key_Left, Qt::ControlModifier, "Ctrl+Left");
        } else if (what < 72) {
            // Random play, and a tick of its timer.
            if (!w->Timer1->isActive() && chance(50)) {
                note("fmagiccube: Random move");
                w->movebyrandom1->trigger();
            }
            if (w->Timer1->isActive()) {
                note("timer ticks");
                w->Timer1Timer();
            }
        } else if (what < 80) {
            static const int keys[] = {Qt::Key_R, Qt::Key_N, Qt::Key_D, Qt::Key_R};
            const int k = keys[pick(int(std::size(keys)))];
            key(w, k, Qt::AltModifier, "Alt+" + QKeySequence(k).toString());
        } else if (what < 88) {
            QAction* items[] = {w->New1, w->movebyrandom1, w->options->menuAction(), w->Score1,
                                w->Return1};
            clickItem(w, items[pick(5)]);
        } else if (what < 94) {
            key(w, chance(50) ? Qt::Key_Return : Qt::Key_Escape, {}, "Enter or Esc");
        } else {
            note("fmagiccube: close");
            w->close();
        }
    }

    void actOnAbout() {
        if (chance(50)) {
            note("fabout: OK");
            QTest::mouseClick(fabout->Okbtn, Qt::LeftButton);
        } else {
            note("fabout: Copy URL");
            onClipboard_ = QSize(); // text, which Paste leaves alone
            QTest::mouseClick(fabout->btncopy, Qt::LeftButton);
        }
    }

    void actOnPreview() {
        if (fpreview->isVisible() && chance(40)) {
            note("fpreview: close");
            fpreview->close();
            return;
        }
        const QString file = previews_[pick(int(previews_.size()))];
        note("fpreview: " + QFileInfo(file).fileName());
        fpreview->ShowForm();
        fpreview->ShowPreview(file);
    }

    // ---- Taking back and making again ----

    struct PictureState {
        QImage picture;
        std::vector<int> chips;
        int playState, lastScore;
        bool scoreShown;
        bool operator==(const PictureState&) const = default;
    };
    static PictureState stateOf(const Tfpicture* w) {
        PictureState s{w->PuzzleImage ? w->PuzzleImage->Picture() : QImage(),
                       {},
                       w->Board.PlayState,
                       w->Caption.LastScore,
                       w->Caption.ScoreShown};
        for (int k = 1; k <= w->Board.Count(); ++k)
            s.chips.push_back(w->Board.Chips[k].Location);
        return s;
    }
    struct WordState {
        std::vector<int> tags;
        std::vector<char32_t> letters;
        int gap, moves;
        bool operator==(const WordState&) const = default;
    };
    static WordState stateOf(const Tfword* w) {
        return {std::vector<int>(std::begin(w->Board.Tag), std::end(w->Board.Tag)),
                std::vector<char32_t>(std::begin(w->Board.Letter), std::end(w->Board.Letter)),
                w->Board.GapCell, w->Board.MoveCount};
    }
    struct CubeState {
        std::vector<TFace> faces;
        int moves;
        bool operator==(const CubeState&) const = default;
    };
    static CubeState stateOf(const Tfmagiccube* w) {
        const CubeModel& c = w->Game.Cube;
        return {{c.Up, c.Front, c.Down, c.Back, c.Left, c.Right}, w->Game.MoveCount};
    }

    // Ctrl+Z alone, Ctrl+Y alone, or the two in turn: a move taken back
    // and made again leaves the game as it was.
    template <class Window> void undoRedo(Window* w) {
        const int how = pick(4);
        if (how == 0) {
            key(w, Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z");
            return;
        }
        if (how == 1) {
            key(w, Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y");
            return;
        }
        const auto before = stateOf(w);
        key(w, Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z");
        settle();
        if (stateOf(w) == before) return; // nothing to take back
        if (how == 2)
            key(w, Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y");
        else
            key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z");
        settle();
        if (!(stateOf(w) == before))
            undoBroken_ = QStringLiteral("%1: Ctrl+Z then Ctrl+Y did not give back the %2")
                              .arg(w->objectName(),
                                   QLatin1String(w == static_cast<void*>(fpicture) ? "picture"
                                                 : w == static_cast<void*>(fword)  ? "board"
                                                                                   : "faces"));
    }

    // ---- The rules ----

    // The sizes first: a window laid out wrongly says little about what a
    // screen reader is told of it.
    QString check() {
        if (!undoBroken_.isEmpty()) return std::exchange(undoBroken_, QString());
        for (platform::TForm* w : shown())
            if (const QString broken = checkLayout(w); !broken.isEmpty())
                return w->objectName() + ": " + broken;
        if (const QString broken = checkPicture(); !broken.isEmpty()) return broken;
        for (platform::TForm* w : shown())
            if (const QString broken = checkSpoken(w); !broken.isEmpty())
                return w->objectName() + ": " + broken;
        return checkScores();
    }

    // The window is its menu's rows, one under the other, and the client
    // area under the last, nothing left over.
    static QString checkLayout(platform::TForm* w) {
        QMenuBar* bar = barOf(w);
        const bool menu = bar && !bar->isHidden();
        int barHeight = 0;
        if (menu) {
            const QList<QMenuBar*> rows = MenuBarRows(bar);
            const int rowHeight = bar->heightForWidth(w->width());
            barHeight = bar->height();
            if (bar->geometry().topLeft() != QPoint(0, 0) || bar->width() != w->width())
                return QStringLiteral("menu bar at %1 in a window %2 wide")
                    .arg(Describe(bar->geometry()))
                    .arg(w->width());
            if (barHeight != int(rows.size()) * rowHeight)
                return QStringLiteral("menu bar %1 high for %2 rows of %3")
                    .arg(barHeight)
                    .arg(rows.size())
                    .arg(rowHeight);
            for (int k = 0; k < rows.size(); ++k) {
                QMenuBar* row = rows[k];
                const QRect expected(0, k * rowHeight, w->width(), k == 0 ? barHeight : rowHeight);
                const QRect at(row->mapTo(w, QPoint(0, 0)), row->size());
                if (at != expected || !row->isVisible())
                    return QStringLiteral("row %1 at %2%3, not %4")
                        .arg(k + 1)
                        .arg(Describe(at), row->isVisible() ? "" : " (hidden)", Describe(expected));
                if (row->actions().isEmpty()) return QStringLiteral("row %1 is empty").arg(k + 1);
                // No window gets narrower than its widest item, the one
                // the player sizes included.
                if (w->width() < platform::MenuBarMinimumWidth(bar))
                    return QStringLiteral("%1 wide, narrower than its widest menu item")
                        .arg(w->width());
                const auto* overflow = row->findChild<QToolButton*>("qt_menubar_ext_button");
                if (overflow && overflow->isVisible())
                    return QStringLiteral("row %1 hides items behind its overflow button")
                        .arg(k + 1);
                const QRect inside(0, 0, row->width(), rowHeight);
                const QList<QAction*> actions = row->actions();
                for (int i = 0; i < actions.size(); ++i) {
                    // An item without a caption (the cube's score during
                    // random play) is drawn nowhere.
                    if (actions[i]->text().isEmpty()) continue;
                    const QRect r = row->actionGeometry(actions[i]);
                    if (!inside.contains(r))
                        return QStringLiteral("%1 drawn at %2, outside row %3")
                            .arg(actions[i]->objectName(), Describe(r))
                            .arg(k + 1);
                    for (int j = 0; j < i; ++j)
                        if (!actions[j]->text().isEmpty() &&
                            r.intersects(row->actionGeometry(actions[j])))
                            return QStringLiteral("%1 and %2 overlap in row %3")
                                .arg(actions[j]->objectName(), actions[i]->objectName())
                                .arg(k + 1);
                }
            }
        }
        const QRect client = w->Client()->geometry();
        const QRect expected(0, barHeight, w->width(), w->height() - barHeight);
        if (client != expected)
            return QStringLiteral("window %1 with a menu %2 high, client area at %3")
                .arg(Describe(w->size()))
                .arg(barHeight)
                .arg(Describe(client));
        return QString();
    }

    // The items each window's menu bar must carry, whatever its width.
    static QStringList menuOf(const platform::TForm* w) {
        const QString name = w->objectName();
        if (name == "fpicture") return {"Return1", "Open1", "Paste1", "NewGame1", "Options"};
        if (name == "fword") return {"Return1", "New1", "Edit1", "Score1"};
        if (name == "fmagiccube") return {"Return1", "New1", "movebyrandom1", "options", "Score1"};
        return {};
    }

    // What a screen reader finds: every row a menu bar among the window's
    // children, every item once, a menu item of its row, named by its
    // caption, where the row draws it.
    static QString checkSpoken(platform::TForm* w) {
        QMenuBar* bar = barOf(w);
        if (!bar || bar->isHidden()) return QString();
        const QList<QMenuBar*> rows = MenuBarRows(bar);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w);
        if (!window) return "no accessible interface";
        std::map<QString, int> found;
        QList<QMenuBar*> spokenRows;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (!child || child->role() != QAccessible::MenuBar) continue;
            auto* row = qobject_cast<QMenuBar*>(child->object());
            if (!row || !row->isVisible()) continue;
            spokenRows << row;
            for (int j = 0; j < child->childCount(); ++j) {
                QAccessibleInterface* item = child->child(j);
                if (!item)
                    return QStringLiteral("%1 item %2 missing").arg(row->objectName()).arg(j + 1);
                auto* action = qobject_cast<QAction*>(item->object());
                const QString name = action ? action->objectName() : QStringLiteral("?");
                if (item->role() != QAccessible::MenuItem)
                    return QStringLiteral("%1 in %2 has role %3, not a menu item")
                        .arg(name, row->objectName())
                        .arg(int(item->role()));
                if (!action)
                    return QStringLiteral("an item of %1 has no action").arg(row->objectName());
                if (!action->isVisible()) continue;
                ++found[name];
                if (item->text(QAccessible::Name) != Spoken(action))
                    return QStringLiteral("%1 is named \"%2\", not \"%3\"")
                        .arg(name, item->text(QAccessible::Name), Spoken(action));
                const QRect drawn =
                    row->actionGeometry(action).translated(row->mapToGlobal(QPoint(0, 0)));
                if (!action->text().isEmpty() && item->rect() != drawn)
                    return QStringLiteral("%1 is told at %2 but drawn at %3 in %4")
                        .arg(name, Describe(item->rect()), Describe(drawn), row->objectName());
                QAccessibleInterface* parent = item->parent();
                if (!parent || parent->object() != row)
                    return QStringLiteral("%1 is told as a child of %2, not of %3")
                        .arg(name,
                             parent && parent->object() ? parent->object()->objectName()
                                                        : QStringLiteral("nothing"),
                             row->objectName());
            }
        }
        for (QMenuBar* row : rows)
            if (!spokenRows.contains(row))
                return QStringLiteral("%1 is not told as a menu bar (%2 rows)")
                    .arg(row->objectName())
                    .arg(rows.size());
        for (const QString& name : menuOf(w))
            if (found[name] != 1)
                return QStringLiteral("%1 told %2 times over %3 rows")
                    .arg(name)
                    .arg(found[name])
                    .arg(rows.size());
        return QString();
    }

    // Quirlo's picture fills its client area, but where the window is held
    // as wide as its menu's narrowest form; it is what was last loaded, cut
    // to the screen.
    QString checkPicture() const {
        Tfpicture* w = fpicture;
        if (!w->isVisible()) return QString();
        if (!w->PuzzleImage) return "fpicture: shown without a picture";
        const QSize picture = w->PuzzleImage->Picture().size();
        if (expected_.isValid() && picture != expected_)
            return QStringLiteral("fpicture: the picture is %1, not %2")
                .arg(Describe(picture), Describe(expected_));
        if (w->PuzzleImage->geometry() != QRect(QPoint(0, 0), picture))
            return QStringLiteral("fpicture: the picture control at %1 for a picture %2")
                .arg(Describe(w->PuzzleImage->geometry()), Describe(picture));
        const QSize client = w->Client()->size();
        QMenuBar* bar = barOf(w);
        const bool menu = bar && !bar->isHidden();
        const int narrowest = menu ? platform::MenuBarMinimumWidth(bar) : 0;
        const bool widened = picture.width() < narrowest && client.width() == narrowest;
        if (client.height() != picture.height() || (client.width() != picture.width() && !widened))
            return QStringLiteral("fpicture: client area %1 for a picture %2 (window %3)")
                .arg(Describe(client), Describe(picture), Describe(w->size()));
        return QString();
    }

    static QString checkScores() {
        if (fpicture->isVisible()) {
            const ChipCaption& b = fpicture->Caption;
            const QString s = QString::number(b.LastScore);
            const QString title = !b.ScoreShown                   ? QStringLiteral("Quirlo")
                                  : fpicture->ClientWidth() > 180 ? "Score: " + s
                                                                  : s;
            if (fpicture->windowTitle() != title)
                return QStringLiteral("fpicture: caption \"%1\" with the score %2 %3")
                    .arg(fpicture->windowTitle(), s, b.ScoreShown ? "shown" : "hidden");
            const QString line = b.ScoreShown ? "Score: " + s : QString();
            if (fpicture->scorep->text() != line)
                return QStringLiteral("fpicture: the popup says \"%1\", not \"%2\"")
                    .arg(fpicture->scorep->text(), line);
        }
        if (fword->isVisible()) {
            const QString line = QStringLiteral("Score: %1").arg(fword->Board.MoveCount);
            if (fword->Score1->text() != line)
                return QStringLiteral("fword: score \"%1\", not \"%2\"")
                    .arg(fword->Score1->text(), line);
        }
        if (fmagiccube->isVisible()) {
            const CubeGame& g = fmagiccube->Game;
            const QString line =
                g.RandomPlay ? QString() : QStringLiteral("Score: %1").arg(g.MoveCount);
            if (fmagiccube->Score1->text() != line)
                return QStringLiteral("fmagiccube: score \"%1\", not \"%2\"")
                    .arg(fmagiccube->Score1->text(), line);
        }
        return QString();
    }

    // The offscreen platform says at every raise and every new size hint
    // that it has no window manager to tell: thousands of lines that would
    // bury a failure.
    static void filterLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.startsWith(QLatin1String("This plugin does not support"))) return;
        if (Current() && Current()->previousLog_) Current()->previousLog_(type, context, text);
    }

    // ---- A walk that dies still tells its seed and its steps ----

    void traceStep() {
        const QByteArray line = QStringLiteral("seed %1 step %2: %3\n")
                                    .arg(seed_)
                                    .arg(Steps())
                                    .arg(log_.last())
                                    .toUtf8();
        crashText_ += line.toStdString();
        if (crashText_.size() > 1 << 16) crashText_.erase(0, crashText_.size() / 2);
        if (qEnvironmentVariableIsSet("BRIMZEL_SEQ_TRACE")) {
            std::fputs(line.constData(), stderr);
            std::fflush(stderr);
        }
    }

    static void tellSteps() {
        const Walker* w = Current();
        if (!w) return;
        const char head[] = "\nThe walk died; its steps, the last one unfinished:\n";
        [[maybe_unused]] auto a = ::write(2, head, sizeof head - 1);
        [[maybe_unused]] auto b = ::write(2, w->crashText_.data(), w->crashText_.size());
        const std::string next = "seed " + std::to_string(w->seed_) + " step " +
                                 std::to_string(w->Steps()) + " was under way: " + w->current_ +
                                 "\n";
        [[maybe_unused]] auto c = ::write(2, next.data(), next.size());
    }

    static void onFatalSignal(int sig) {
        tellSteps();
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }

    // Under AddressSanitizer its own report of a bad access comes first;
    // the steps follow it.
    void installCrashReport() {
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(&Walker::tellSteps);
#else
        for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
            previousHandlers_[sig] = std::signal(sig, &Walker::onFatalSignal);
#endif
    }

    void removeCrashReport() {
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(nullptr);
#endif
        for (const auto& [sig, handler] : previousHandlers_)
            std::signal(sig, handler);
    }

    unsigned seed_;
    int keep_;
    int steps_ = 0;
    std::mt19937 rng_;
    std::uint32_t clock_ = 0;
    QTemporaryDir dir_;
    std::vector<Picture> files_;
    std::vector<Picture> pastes_;
    QStringList previews_;
    QStringList log_;
    QStringList messages_;
    std::optional<Picture> chosenFile_;
    bool pasted_ = false;
    // The picture on the clipboard; none while it holds text.
    QSize onClipboard_;
    // The size Quirlo's picture must have, once the walk has loaded one.
    QSize expected_;
    QString undoBroken_;
    std::string crashText_;
    std::string current_;
    std::map<int, void (*)(int)> previousHandlers_;
    QtMessageHandler previousLog_ = nullptr;
    TimerGate gate_;
    DialogAnswerer dialogs_;
};

} // namespace walk
