/*
 * Storage for the shared window pointers, each null until assigned.
 */
#include "platform/formrefs.h"

Tfstart* fstart = nullptr;
Tfpicture* fpicture = nullptr;
Tfword* fword = nullptr;
Tfmagiccube* fmagiccube = nullptr;
Tfabout* fabout = nullptr;
Tfpreview* fpreview = nullptr;
