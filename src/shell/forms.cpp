#include "shell/forms.h"

#include "cube/umagiccube.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "shell/artwork.h"
#include "shell/uabout.h"
#include "shell/ustart.h"
#include "word/uword.h"

#include <QApplication>

void CreateForms() {
    // Windows without an icon of their own (About, preview) show the program's;
    // one icon for all, so that each size of it is read once.
    const QIcon appIcon = AppIcon();
    QApplication::setWindowIcon(appIcon);
    fstart = new Tfstart;
    fpicture = new Tfpicture;
    fword = new Tfword;
    fmagiccube = new Tfmagiccube;
    fabout = new Tfabout;
    fpreview = new Tfpreview;
    // The open dialog shows the preview beside it.
    fpicture->SetPreview(fpreview);
    fstart->setWindowIcon(appIcon);
}

void DestroyForms() {
    if (fpicture) fpicture->SetPreview(nullptr);
    delete fpreview;
    delete fabout;
    delete fmagiccube;
    delete fword;
    delete fpicture;
    delete fstart;
    fpreview = nullptr;
    fabout = nullptr;
    fmagiccube = nullptr;
    fword = nullptr;
    fpicture = nullptr;
    fstart = nullptr;
}
