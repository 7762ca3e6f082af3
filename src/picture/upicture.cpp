#include "picture/upicture.h"

#include "picture/chipsolver.h"
#include "picture/pictureinput.h"
#include "picture/quirloglyph.h"
#include "picture/upreview.h"
#include "platform/core/picturefile.h"
#include "platform/core/pixelops.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/waitcursor.h"
#include "platform/system/clipboard.h"
#include "platform/system/screen.h"
#include "platform/widgets/announcer.h"
#include "platform/widgets/artwork.h"
#include "platform/widgets/imagecontrol.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/messages.h"
#include "platform/widgets/moveloop.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCompleter>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

Tfpicture* fpicture = nullptr;

namespace {

const QString TooSmall = QStringLiteral("The picture is too small for the puzzle");
const QString WrongFormat = QStringLiteral("Error: wrong format");
const QString TooManyFiles = QStringLiteral("Too many files are open to choose a picture.");

QRect ToQRect(const platform::TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// The keyboard's cursor: a frame of three one-pixel rings, black, white and
// black again, two pixels inside the chip's edge. The grid and the
// chip-size outline are single inverted lines on the edges of chips; this
// is neither, and straight lines in both colours stand out on any picture,
// the hatch of the gap included.
void DrawChipCursor(QPainter& canvas, const platform::TRect& chip) {
    for (int ring = 0; ring < 3; ++ring) {
        const int l = chip.Left + 2 + ring, t = chip.Top + 2 + ring;
        const int r = chip.Right - 3 - ring, b = chip.Bottom - 3 - ring;
        if (l > r || t > b) return;
        const QColor colour = ring == 1 ? Qt::white : Qt::black;
        canvas.fillRect(QRect(QPoint(l, t), QPoint(r, t)), colour);
        canvas.fillRect(QRect(QPoint(l, b), QPoint(r, b)), colour);
        canvas.fillRect(QRect(QPoint(l, t), QPoint(l, b)), colour);
        canvas.fillRect(QRect(QPoint(r, t), QPoint(r, b)), colour);
    }
}

// The picture control, which also draws the keyboard's cursor over the
// picture while it is shown, and hands the mouse to the window. Qt keeps the
// mouse with the control that took the press, so a drag's moves and its
// release come here wherever the pointer goes.
class TPuzzlePicture final : public platform::TImage {
public:
    TPuzzlePicture(Tfpicture& form, QWidget* parent)
        : platform::TImage(parent), form_(form), board_(form.Board), cursor_(form.Cursor) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        form_.messMouseDown(event->button(), at.x(), at.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        form_.messMouseMove(at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override { form_.messMouseUp(event->button()); }

    void paintEvent(QPaintEvent* event) override {
        platform::TImage::paintEvent(event);
        const ChipCursor& cursor = cursor_;
        if (!cursor.Shown || !board_.Playing() || cursor.Location < 1 ||
            cursor.Location > board_.Count())
            return;
        QPainter canvas(this);
        DrawChipCursor(canvas, board_.ChipRects[cursor.Location]);
    }

private:
    Tfpicture& form_;
    const ChipBoard& board_;
    const ChipCursor& cursor_;
};

} // namespace

Tfpicture::Tfpicture(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fpicture");
    SetScreenCenter(true);
    setWindowIcon(platform::IconFromArtwork(QStringLiteral(":/picture/icon")));

    using platform::OnClick;
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    const platform::MenuActions menu =
        platform::AddMenuItems(MainMenu1,
                               {
                                   {"&Return", "Return1", OnClick(this, &Tfpicture::return1Click)},
                                   {"&Open", "Open1", OnClick(this, &Tfpicture::Open1Click)},
                                   {"&Paste", "Paste1", OnClick(this, &Tfpicture::Paste1Click)},
                                   {"&New Game", "NewGame1",
                                    OnClick(this, &Tfpicture::NewGameClick)},
                                   {.Caption = "&Options",
                                    .Name = "Options",
                                    .Items =
                                        {
                                            {.Caption = "Level 1",
                                             .Name = "Level1",
                                             .OnClick = OnClick(this, &Tfpicture::Level1Click),
                                             .Checked = true,
                                             .RadioItem = true},
                                            {.Caption = "Level 2",
                                             .Name = "Level2",
                                             .OnClick = OnClick(this, &Tfpicture::Level2Click),
                                             .RadioItem = true},
                                            {.Caption = "&Show Grid",
                                             .Name = "Showgrid",
                                             .OnClick = OnClick(this, &Tfpicture::ShowgridClick),
                                             .Checkable = true},
                                            {"&Change Grid", "ChangeGrid1",
                                             OnClick(this, &Tfpicture::ChangeGrid1Click)},
                                            {.Caption = "&Full view",
                                             .Name = "Fullview",
                                             .OnClick = OnClick(this, &Tfpicture::FullviewClick),
                                             .Checkable = true},
                                        },
                                    .MenuName = "OptionsMenu"},
                               });
    Return1 = menu.Action("Return1");
    Open1 = menu.Action("Open1");
    Paste1 = menu.Action("Paste1");
    NewGame1 = menu.Action("NewGame1");
    ChangeGrid1 = menu.Action("ChangeGrid1");
    Options = menu.Action("Options");
    Level1 = menu.Action("Level1");
    Level2 = menu.Action("Level2");
    Showgrid = menu.Action("Showgrid");
    Fullview = menu.Action("Fullview");
    // Choosing the checked level again unchecks it, and both may end
    // unchecked: the play then follows level-1 rules.
    Level1->actionGroup()->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    Popupmenu1 = new QMenu(this);
    Popupmenu1->setObjectName("Popupmenu1");
    const platform::MenuActions popup = platform::AddMenuItems(
        Popupmenu1, {
                        {QString(), "scorep"},
                        {.Name = "N2", .Separator = true},
                        {"&Return", "Return2", OnClick(this, &Tfpicture::return1Click)},
                        {"&New Game", "newgame", OnClick(this, &Tfpicture::NewGameClick)},
                        {.Caption = "&Full View",
                         .Name = "FullView1",
                         .OnClick = OnClick(this, &Tfpicture::FullviewClick),
                         .Checkable = true},
                    });
    scorep = popup.Action("scorep");
    Return2 = popup.Action("Return2");
    newgame = popup.Action("newgame");
    N2 = popup.Action("N2");
    FullView1 = popup.Action("FullView1");

    // Taking back and making again restore positions of the game in play;
    // the loop keeps only those (every start of a game forgets the last).
    loop_ = new platform::MoveLoop<PicturePosition>(
        this, {.Current = [this] { return position(); },
               .Restore = [this](const PicturePosition& to,
                                 const QString& cause) { restore(to, cause); }});
    Undo1 = loop_->UndoAction();
    Redo1 = loop_->RedoAction();
    Hint1 = loop_->HintAction();
    connect(Hint1, &QAction::triggered, this, [this] { Hint1Click(); });
    loop_->SetKeys(
        QStringLiteral("Quirlo keys"),
        {{QStringLiteral("Space or Enter"),
          QStringLiteral("messes the chips up, then takes one out; in play, moves the chip under "
                         "the cursor into the gap")},
         {QStringLiteral("Arrow keys"),
          QStringLiteral("choose a chip; in the chip-size mode, change the chip size")},
         {QStringLiteral("Esc"), QStringLiteral("the menu")}},
        QStringLiteral("makes the next move of a shortest way home; at level 2 on a grid other "
                       "than 3 by 3 or 4 by 4, of a short one"));
    solver_ = std::make_shared<ChipSolver>();

    SetClientSize(306, 210);
}

Tfpicture::~Tfpicture() {
    // Its worker and preparation are stopped and waited for while the
    // board they answer to is still there.
    delete loop_;
}

QFileDialog* Tfpicture::Op1() {
    if (op1_) return op1_;
    op1_ = new QFileDialog(this, "Select Picture");
    op1_->setObjectName("Op1");
    op1_->setOption(QFileDialog::DontUseNativeDialog);
    // Show each filter by its description alone; the patterns travel behind it.
    op1_->setOption(QFileDialog::HideNameFilterDetails);
    op1_->setFileMode(QFileDialog::ExistingFile);
    op1_->setAcceptMode(QFileDialog::AcceptOpen);
    // Window-modal, so that the preview beside it keeps its own close box.
    op1_->setWindowModality(Qt::WindowModal);
    static const char* const filters[][2] = {
        {"JPG and Bitmaps (*.jpg *.bmp)", "*.jpg;*.bmp"},
        {"JPG (*.jpg)", "*.jpg"},
        {"Bitmaps (*.bmp)", "*bmp"},
        // A player reads "*.*" as every file, as it is on Windows; Qt takes
        // the pattern literally and would hide the names without a dot.
        {"All Files (*.*)", "*"},
    };
    QStringList nameFilters;
    for (const auto& f : filters)
        nameFilters << QString::fromLatin1(f[0]) + " (" +
                           QString::fromLatin1(f[1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           ")";
    op1_->setNameFilters(nameFilters);
    op1_->selectNameFilter(nameFilters.first());
    connect(op1_, &QFileDialog::currentChanged, this, [this](const QString& path) {
        op1Current_ = path;
        Op1SelectionChange();
    });

    return op1_;
}

// ---- Picture sources ----

void Tfpicture::freePicture() {
    // Nothing of a game on this picture is taken back once it goes.
    loop_->Forget();
    // A drag on the picture ends with it.
    if (sizing_) messEndDrag();
    canvas_.Clear();
    Board.Apply({.kind = ChipPress::SetChipSizeMode, .On = false}, platform::Random);
    updateMoveKeys();
    if (!PuzzleImage) return;
    // Deleted later: a modal message box may still have its press on the stack.
    PuzzleImage->disconnect(this);
    spoken_ = nullptr;
    PuzzleImage->hide();
    PuzzleImage->deleteLater();
    PuzzleImage = nullptr;
}

void Tfpicture::CreatePuzzleImage() {
    auto* image = new TPuzzlePicture(*this, Client());
    // Before anything asks the picture what it is to a screen reader.
    spoken_ = new platform::Announcer(image, QAccessible::Graphic);
    image->setObjectName("PuzzleImage");
    // It takes the keyboard, so that a screen reader names the chip the
    // cursor is on; it draws no focus frame.
    image->setFocusPolicy(Qt::StrongFocus);
    image->setAccessibleDescription(
        "Space or Enter messes the chips up, then takes one out; then the arrow keys choose a "
        "chip and Space or Enter moves it into the gap. Ctrl+Z takes a move back, Ctrl+Y makes "
        "it again, H makes the next move of a shortest way home (at level 2 on a grid other "
        "than 3 by 3 or 4 by 4, of a short one).");
    image->SetAutoSize(true);
    // Until it has a picture it covers the client area, so that a press
    // there still meets the size check.
    image->setGeometry(0, 0, qMax(1, ClientWidth()), qMax(1, ClientHeight()));
    image->show();
    image->setFocus();
    PuzzleImage = image;
    tellCursor();
}

void Tfpicture::LoadStartPicture(StartPicture what) {
    freePicture();
    CreatePuzzleImage();
    if (what == StartPicture::Circles) {
        MakeCircles();
        setUp({.kind = ChipPress::Setup, .Cols = 4, .Rows = 4});
        return;
    }
    const QImage& glyph = QuirloGlyph();
    QImage picture(glyph.width() * 4, glyph.height() * 4, QImage::Format_RGB32);
    platform::StretchDraw(picture, platform::Rect(0, 0, picture.width(), picture.height()), glyph);
    PuzzleImage->SetPicture(picture);
    setUp({.kind = ChipPress::Setup, .Cols = 3, .Rows = 3});
}

void Tfpicture::MakeCircles() {
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    platform::Randomize();
    const std::array<int, CircleRings> rings = CircleRingColours(platform::Random);
    QPainter canvas(&picture);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(Qt::black, 1));
    int left = -70, top = -70, right = picture.width() + 50, bottom = picture.height() + 50;
    for (int colour : rings) {
        canvas.setBrush(QColor(platform::FromColour(CircleColors[colour])));
        // The box's right and bottom lie one past the last pixel; Qt's
        // outline takes one pixel more than the rectangle it is given.
        canvas.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
        left += 10;
        top += 10;
        right -= 10;
        bottom -= 10;
    }
    canvas.end();
    PuzzleImage->SetPicture(picture);
}

void Tfpicture::ClampToScreen() {
    if (!PuzzleImage) return;
    QImage& picture = PuzzleImage->Picture();
    const QSize screen = platform::ScreenSize();
    const int w = qMin(picture.width(), screen.width());
    const int h = qMin(picture.height(), screen.height());
    if (w == picture.width() && h == picture.height()) return;
    picture = picture.copy(0, 0, w, h);
    PuzzleImage->Changed();
}

QString Tfpicture::ChooseOpenFile() {
    // Without descriptors to spare the dialog would end the program or
    // freeze it; the player is told instead (tst_fewfiles).
    if (!platform::DescriptorsToSpare(platform::kDescriptorsForDialogOrPaste)) {
        platform::ShowMessage(TooManyFiles, this);
        return QString();
    }
    QFileDialog* dialog = Op1();
    // The dialog comes first, so that the preview, which belongs to it,
    // comes above it.
    dialog->show();
    Op1Show();
    const int result = dialog->exec();
    // Enter in the name completer's list accepts the dialog but leaves
    // that list on the screen.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
        if (completer->popup()) completer->popup()->hide();
    Op1Close();
    if (result != QDialog::Accepted) return QString();
    return dialog->selectedFiles().value(0);
}

void Tfpicture::Open1Click() {
    const QString path = ChooseOpenFile();
    if (path.isEmpty()) return;
    const QString ext = platform::LowerExtension(path);
    if (ext != QLatin1String(".jpg") && ext != QLatin1String(".bmp")) return;
    QImage picture;
    bool loaded = false;
    {
        // The player asked for this file and waits for it; a large one takes a moment.
        const platform::WaitCursor wait;
        // Only the part that survives the crop to the screen is decoded.
        if (ext == QLatin1String(".jpg"))
            loaded = platform::DecodeJpeg(path, picture, platform::ScreenSize());
        else
            loaded = platform::LoadBmp(path, picture, platform::ScreenSize());
    }
    if (!loaded) {
        platform::ShowMessage(WrongFormat, this);
        return;
    }
    installPicture(picture);
}

void Tfpicture::Paste1Click() {
    QImage picture;
    // Only the part of a JPEG that survives the crop to the screen is decoded.
    switch (platform::ReadClipboardPicture(picture, platform::ScreenSize())) {
    case platform::ClipboardPicture::None:
        return;
    case platform::ClipboardPicture::Unreadable:
        // Like a failed Open, a failed paste costs the player nothing.
        platform::ShowMessage(QStringLiteral("Paste Error"), this);
        return;
    case platform::ClipboardPicture::Read:
        break;
    }
    installPicture(picture);
}

// An opened or pasted picture replaces the one shown, in the same control.
void Tfpicture::installPicture(const QImage& picture) {
    if (!PuzzleImage) CreatePuzzleImage();
    // A new picture ends the chip-size mode: its outline was in the old pixels.
    play({.kind = ChipPress::SetChipSizeMode, .On = false});
    PuzzleImage->SetPicture(picture);
    ClampToScreen();
    SetupBoard();
}

void Tfpicture::closeEvent(QCloseEvent* event) {
    FormClose();
    platform::TForm::closeEvent(event);
}

void Tfpicture::FormClose() {
    freePicture();
}

// ---- Board and play ----

void Tfpicture::SetupBoard() {
    setUp({.kind = ChipPress::Setup});
}

// The set-up of a picture or of a new chip size: the window first, then
// the board laid over the picture as it stands.
void Tfpicture::setUp(ChipPress press) {
    if (!PuzzleImage) return;
    // Giving the window its border back hides and shows it again, which
    // would take the pointer from a chip-size drag: that waits for the drag's end.
    if (sizing_)
        resetPending_ = true;
    else
        resetWindow();
    Options->setEnabled(true);
    QImage& picture = PuzzleImage->Picture();
    if (!picture.isNull() && picture.format() != QImage::Format_RGB32)
        picture = platform::ToWorkFormat(picture);
    // A larger picture grows the window; it stays on the screen (TForm).
    SetClientSize(picture.width(), picture.height());
    press.Picture = picture.isNull() ? QSize(0, 0) : picture.size();
    play(press);
    if (Showgrid->isChecked() && !Board.ChipSizeMode) DrawGrid();
    PuzzleImage->Changed();
    tellCursor();
}

// Leaves full view without moving the window.
void Tfpicture::resetWindow() {
    resetPending_ = false;
    Fullview->setChecked(false);
    FullView1->setChecked(false);
    SetMenuShown(true);
    SetBorderStyle(platform::BorderStyle::Single);
    SetFormStyle(platform::FormStyle::Normal);
}

void Tfpicture::NewGameClick() {
    if (!PuzzleImage || Board.PlayState == 0) return;
    play({ChipPress::NewGame});
}

void Tfpicture::showCaption() {
    if (!Caption.ScoreShown) {
        setWindowTitle("Quirlo");
        scorep->setText(QString());
        return;
    }
    const QString s = QString::number(Caption.LastScore);
    setWindowTitle(ClientWidth() > 180 ? "Score: " + s : s);
    scorep->setText("Score: " + s);
}

void Tfpicture::messMouseDown(Qt::MouseButton Button, int X, int Y) {
    // Other buttons pressed during a chip-size drag belong to the drag.
    if (!PuzzleImage || sizing_) return;
    // The player took the mouse: show the picture as a mouse player sees it.
    if (Cursor.Shown) moveCursor({.Shown = false, .Location = Cursor.Location});
    const PictureInput input = ReadPress(Board, PuzzleImage->Picture().size(), Button, X, Y);
    if (input.kind == PictureInput::ChipSizeDrag) {
        messStartDrag();
        // The press is the drag's first position, which becomes its anchor.
        messDragOver(X, Y);
        return;
    }
    perform(input);
}

void Tfpicture::messMouseMove(int X, int Y) {
    if (!sizing_ || !PuzzleImage) return;
    // Only positions over the picture count; leaving it changes nothing.
    const bool over = PuzzleImage->rect().contains(X, Y);
    PuzzleImage->setCursor(over ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    if (over) messDragOver(X, Y);
}

void Tfpicture::messMouseUp(Qt::MouseButton Button) {
    if (sizing_ && Button == Qt::LeftButton) messEndDrag();
}

// Input read from the mouse or from a key: both count alike.
void Tfpicture::perform(const PictureInput& input) {
    switch (input.kind) {
    case PictureInput::None:
        return;
    case PictureInput::TooSmall:
        platform::ShowMessage(TooSmall, this);
        return;
    case PictureInput::Popup:
        Popup();
        return;
    case PictureInput::ChipSizeDrag: // only a press begins one, where it lands
        return;
    case PictureInput::ChipSize:
        changeChipSize(input.grid);
        return;
    case PictureInput::EndChipSize:
        leaveChipSizeMode();
        return;
    case PictureInput::Play:
        play(input.press);
        return;
    }
}

void Tfpicture::play(const ChipPress& press, const QString& cause) {
    // Only the mess draws from the generator, seeded afresh for each game.
    if (press.kind == ChipPress::Mess) platform::Randomize();
    const PicturePosition before = position();
    const ChipBoard was = Board;
    const ChipChange change = Board.Apply(press, platform::Random);
    const PressResult result = change.Result;
    if (result == PressResult::Ignored) return;
    // A hint under way was meant for the board as it was. Only a move
    // within a game can be taken back: the game's start begins afresh, and
    // a finished game stays finished.
    if (result == PressResult::Moved)
        loop_->Made(before);
    else if (result == PressResult::Settings)
        loop_->PositionChanged();
    else
        loop_->Forget();
    if (change.ScoreChanged) Caption = {.LastScore = change.Score, .ScoreShown = true};
    if (result == PressResult::PutBack || result == PressResult::SetUp) Caption.ScoreShown = false;
    if (change.ScoreChanged || result == PressResult::PutBack || result == PressResult::SetUp)
        showCaption();
    // Without a gap the cursor has nothing to be on.
    if (result == PressResult::SetUp) Cursor = {};
    if (result == PressResult::Solved || result == PressResult::PutBack) Cursor.Shown = false;
    switch (result) {
    case PressResult::Messed:
    case PressResult::GapOpened:
    case PressResult::Moved:
    case PressResult::Solved:
        showChange(was, result == PressResult::Messed);
        break;
    case PressResult::PutBack: {
        // The chip-size outline reaches into the neighbouring chips: take it
        // away while the chips move, and draw it again on the whole picture.
        const bool outline = Board.ChipSizeMode;
        if (outline) drawFirstChipOutline();
        showChange(was, true);
        if (outline) drawFirstChipOutline();
        break;
    }
    case PressResult::Settings:
        updateMoveKeys();
        break;
    case PressResult::SetUp:
    case PressResult::Ignored:
        break;
    }
    tellCursor();
    tellPlay(result, was.Playing() ? was.GapLocation() : 0, cause);
    if (result == PressResult::Solved)
        platform::ShowMessage("Game over - Score: " + QString::number(change.Score), this);
    Options->setEnabled(!Board.OptionsLocked());
}

PicturePosition Tfpicture::position() const {
    return {.Play = Board.Play(), .Caption = Caption};
}

// Only positions of the game in play are kept, so this is a move of it
// taken back or made again: the chips between the gap before and after.
void Tfpicture::restore(const PicturePosition& to, const QString& cause) {
    if (!PuzzleImage) return;
    const ChipBoard was = Board;
    if (!Board.Resume(to.Play)) return;
    Caption = to.Caption;
    showChange(was, false);
    showCaption();
    tellCursor();
    tellPlay(PressResult::Moved, was.Playing() ? was.GapLocation() : 0, cause);
    Options->setEnabled(!Board.OptionsLocked());
}

void Tfpicture::showChange(const ChipBoard& before, bool whole) {
    if (!PuzzleImage) return;
    const QList<int> changed = canvas_.Show(PuzzleImage->Picture(), before, Board);
    if (whole) {
        PuzzleImage->Changed();
        return;
    }
    for (int location : changed)
        repaintChip(location);
}

// Moves are not taken back in the chip-size mode, whose outline lies in
// the pixels the chips would carry, nor while a chip-size drag is under way.
void Tfpicture::updateMoveKeys() {
    const bool on = !Board.ChipSizeMode && !sizing_;
    Undo1->setEnabled(on);
    Redo1->setEnabled(on);
}

void Tfpicture::Hint1Click() {
    if (!PuzzleImage || sizing_ || !HintWanted(Board)) return;
    // Pressed again before the answer: the move asked for is on its way.
    if (HintPending()) return;
    const ChipArrangement asked = ChipArrangement::FromBoard(Board);
    loop_->Hint<std::optional<ChipPress>>(
        [solver = solver_, asked](const std::atomic<bool>& cancel) -> std::optional<ChipPress> {
            // Prepared ahead while the window was shown. If that was
            // stopped, the tables this grid needs (3x3's, or 4x4's for any
            // grid from 4 by 4 up) are built here, so that the hint is as
            // short as promised; the player waits, as for the first H.
            if (asked.Level2 && !solver->Prepare(asked.Cols, asked.Rows, &cancel))
                return std::nullopt;
            return solver->NextMove(asked, &cancel);
        },
        [this, asked](std::optional<ChipPress> press) {
            if (!press || !PuzzleImage || ChipArrangement::FromBoard(Board) != asked) return;
            // Made as a press on that chip would be, by the same rules.
            if (ReadMove(Board, press->Location) != *press) return;
            play(*press, QStringLiteral("Hint: "));
        });
}

bool Tfpicture::HintPending() const {
    return loop_->HintPending();
}

bool Tfpicture::HintTablesReady() const {
    return solver_->Prepared();
}

void Tfpicture::cancelHint() {
    loop_->CancelHint();
}

void Tfpicture::repaintChip(int location) {
    if (!PuzzleImage || location < 1 || location > Board.Count()) return;
    PuzzleImage->Changed(ToQRect(Board.ChipRects[location]));
}

void Tfpicture::moveCursor(const ChipCursor& cursor) {
    const ChipCursor before = Cursor;
    if (cursor == before) return;
    Cursor = cursor;
    // The cursor is drawn over the picture: repainting the chips it leaves
    // and enters takes it away and draws it, with nothing left behind.
    if (before.Shown) repaintChip(before.Location);
    if (cursor.Shown) repaintChip(cursor.Location);
    tellCursor();
    if (cursor.Shown && Board.Playing() && spoken_) spoken_->Say(PuzzleImage->accessibleName());
}

// The picture control's accessible name says what it is (the puzzle board,
// not just a picture) and, during play, what the cursor is on: the chip whose image lies there
// (chip k belongs at location k) or the gap, with the row and column, counted from 1.
void Tfpicture::tellCursor() {
    if (!PuzzleImage) return;
    QString name = QStringLiteral("Puzzle board");
    if (Board.Playing()) {
        const int L = Cursor.Shown ? Cursor.Location : Board.GapLocation();
        const int chip = Board.ChipAt(L);
        const QString what = L == Board.GapLocation() || chip == 0
                                 ? QStringLiteral("Gap")
                                 : QStringLiteral("Chip %1").arg(chip);
        name = what + QStringLiteral(", ") + cellText(L);
    }
    if (PuzzleImage->accessibleName() != name) PuzzleImage->setAccessibleName(name);
}

// "row 2, column 3" for location 6 of a 4-column grid.
QString Tfpicture::cellText(int location) const {
    return QStringLiteral("row %1, column %2")
        .arg((location - 1) / Board.GridCols + 1)
        .arg((location - 1) % Board.GridCols + 1);
}

// What a screen reader hears of a move, however it was made: which chip
// went where. A move, one taken back and one made again each move one chip
// between the gap before and the gap after; cause says which it was. The
// end of a game says itself in its message box.
void Tfpicture::tellPlay(PressResult result, int gapBefore, const QString& cause) {
    if (!spoken_) return;
    switch (result) {
    case PressResult::Messed:
        spoken_->Say(QStringLiteral("Chips messed up"));
        return;
    case PressResult::GapOpened:
        spoken_->Say(QStringLiteral("Gap, ") + cellText(Board.GapLocation()));
        return;
    case PressResult::Moved: {
        const int chip = Board.ChipAt(gapBefore);
        if (chip == 0) return;
        QString moved = QStringLiteral("chip %1 to %2").arg(chip).arg(cellText(gapBefore));
        if (cause.isEmpty()) moved[0] = moved[0].toUpper();
        spoken_->Say(cause + moved);
        return;
    }
    case PressResult::Ignored:
    case PressResult::Solved:
    case PressResult::PutBack:
    case PressResult::SetUp:
    case PressResult::Settings:
        return;
    }
}

void Tfpicture::Popup() {
    // The window's outer corner, from the frame the platform reports now:
    // Qt's own record of it lags behind a change of border.
    QPoint outer = geometry().topLeft();
    if (const QWindow* handle = windowHandle())
        outer -= QPoint(handle->frameMargins().left(), handle->frameMargins().top());
    Popupmenu1->popup(QPoint(outer.x() + ClientWidth() / 2, outer.y() + ClientHeight() / 2));
}

// Keys are one more way to press: in the chip-size mode, where a left press
// is no game press either, they do nothing (ReadKey); Esc ends a drag there.
void Tfpicture::keyPressEvent(QKeyEvent* event) {
    // The mouse has a drag under way: Esc cancels it, and no key sizes the
    // chips beside it.
    if (sizing_) {
        if (event->key() == Qt::Key_Escape) messEndDrag();
        return;
    }
    if (PuzzleImage) {
        const ChipKey read =
            ReadKey(Board, Cursor, PuzzleImage->Picture().size(), event->key(), event->modifiers());
        if (read.used) {
            moveCursor(read.cursor);
            perform(read.input);
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        Popup();
        return;
    }
    platform::TForm::keyPressEvent(event);
}

// The two levels are radio items of which both may end unchecked. The
// action has already toggled its own check mark when these run, and its
// group has unchecked the other; the rule is kept here all the same, so
// that it does not hang on the group alone.
void Tfpicture::Level1Click() {
    cancelHint();
    if (Level1->isChecked()) Level2->setChecked(false);
    play({.kind = ChipPress::SetLevel, .On = Level2->isChecked()});
}

void Tfpicture::Level2Click() {
    cancelHint();
    if (Level2->isChecked()) Level1->setChecked(false);
    play({.kind = ChipPress::SetLevel, .On = Level2->isChecked()});
    // The level-2 tables (3x3 and 4x4: 13 MB and seconds of work), built
    // from the first choice of level 2 on, while the window is shown, at
    // the lowest priority, so that the first hint does not wait for them.
    // Level 1 needs none: its player pays for nothing.
    if (Level2->isChecked() && !tablesWanted_) {
        tablesWanted_ = true;
        loop_->SetPreparation(
            [solver = solver_](const std::atomic<bool>& stop) { solver->Prepare(&stop); },
            [solver = solver_] { return solver->Prepared(); });
    }
}

void Tfpicture::return1Click() {
    close();
}

// ---- The open dialog's events, which drive the preview ----

void Tfpicture::Op1Show() {
    if (!preview_) return;
    preview_->setWindowTitle("Preview");
    // A window manager keeps a modal dialog above every other window of
    // its program, except the windows that belong to the dialog.
    preview_->SetOwnerWindow(op1_);
    preview_->ShowForm();
}

void Tfpicture::Op1SelectionChange() {
    if (preview_ && preview_->isVisible()) preview_->ShowPreview(op1Current_);
}

void Tfpicture::Op1Close() {
    if (!preview_) return;
    if (preview_->isVisible()) preview_->close();
    preview_->SetOwnerWindow(nullptr);
}

// ---- Grid, chip size and full view ----

void Tfpicture::DrawGrid() {
    if (!PuzzleImage) return;
    ChipCanvas::DrawGrid(PuzzleImage->Picture(), Board);
    PuzzleImage->Changed();
}

void Tfpicture::ShowgridClick() {
    // In the chip-size mode the grid is away; the check mark alone decides
    // whether it comes back when the drag ends.
    if (Board.ChipSizeMode) return;
    DrawGrid();
}

// The outline of the chip-size mode: chip 1's rectangle, one pixel larger to
// the right and below than its grid outline. Drawing it again erases it.
void Tfpicture::drawFirstChipOutline() {
    if (!PuzzleImage) return;
    ChipCanvas::DrawFirstChipOutline(PuzzleImage->Picture(), Board);
    PuzzleImage->Changed();
}

void Tfpicture::ChangeGrid1Click() {
    if (!PuzzleImage) return;
    const QString hint =
        QStringLiteral("Drag and drop to change the current chipsize in upper left corner");
    // Chosen again before dragging: the outline is already there.
    if (Board.ChipSizeMode) {
        platform::ShowMessage(hint, this);
        return;
    }
    if (Showgrid->isChecked()) DrawGrid();
    drawFirstChipOutline();
    platform::ShowMessage(hint, this);
    // The message box runs its own event loop; the picture may be gone after it.
    if (PuzzleImage) play({.kind = ChipPress::SetChipSizeMode, .On = true});
}

void Tfpicture::messStartDrag() {
    sizing_ = true;
    updateMoveKeys();
    drag_.Start();
    PuzzleImage->setCursor(Qt::DragMoveCursor);
}

void Tfpicture::messDragOver(int X, int Y) {
    if (!PuzzleImage) return;
    for (const GridChange& change : drag_.Over(Board, X, Y))
        changeChipSize(change);
}

void Tfpicture::changeChipSize(const GridChange& change) {
    drawFirstChipOutline(); // at the chip size still in force: this erases it
    setUp({.kind = ChipPress::ChangeGrid, .Grid = change});
    drawFirstChipOutline();
}

// However the drag ends, the chip-size mode ends with it.
void Tfpicture::messEndDrag() {
    sizing_ = false;
    updateMoveKeys();
    if (PuzzleImage) PuzzleImage->unsetCursor();
    leaveChipSizeMode();
}

void Tfpicture::leaveChipSizeMode() {
    if (!PuzzleImage || !Board.ChipSizeMode) return;
    drawFirstChipOutline();
    if (Showgrid->isChecked()) DrawGrid();
    play({.kind = ChipPress::SetChipSizeMode, .On = false});
    if (resetPending_) resetWindow();
}

void Tfpicture::FullviewClick() {
    // Either item switches; the one chosen has already toggled its own
    // check mark, and both are set to the new state here. Full view is the
    // window without a border.
    bool on = Border() != platform::BorderStyle::None;
    // Without a picture there is nothing to show in full view, and no menu
    // would be left to come back with.
    if (on && !PuzzleImage) on = false;
    Fullview->setChecked(on);
    FullView1->setChecked(on);
    const QSize picture = PuzzleImage ? PuzzleImage->Picture().size() : QSize(0, 0);
    if (on) {
        SetBorderStyle(platform::BorderStyle::None);
        SetMenuShown(false);
        const QSize screen = platform::ScreenSize();
        SetFormStyle(screen == picture ? platform::FormStyle::StayOnTop
                                       : platform::FormStyle::Normal);
        const QPoint topLeft(qMax(0, screen.width() / 2 - ClientWidth() / 2),
                             qMax(0, screen.height() / 2 - ClientHeight() / 2));
        SetClientSize(picture.width(), picture.height());
        // Without a frame the window is its client area: place that, as the
        // frame size Qt remembers from before may not be updated yet.
        setGeometry(QRect(topLeft, size()));
        // A picture that fills the screen is to cover it, panels included;
        // staying on top keeps it above windows but not above icewm's task
        // bar, nor in place under i3: the manager is asked for the whole
        // screen too. Guarded by the managers' test of full view.
        if (screen == picture) setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        if (windowState() & Qt::WindowFullScreen)
            setWindowState(windowState() & ~Qt::WindowFullScreen);
        SetBorderStyle(platform::BorderStyle::Single);
        SetMenuShown(true);
        SetFormStyle(platform::FormStyle::Normal);
        if (!picture.isEmpty()) SetClientSize(picture.width(), picture.height());
    }
}
