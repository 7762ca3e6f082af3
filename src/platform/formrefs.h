#pragma once

// The six windows, created once at start-up in this order and never replaced.
class Tfstart;
class Tfpicture;
class Tfword;
class Tfmagiccube;
class Tfabout;
class Tfpreview;

extern Tfstart* fstart;
extern Tfpicture* fpicture;
extern Tfword* fword;
extern Tfmagiccube* fmagiccube;
extern Tfabout* fabout;
extern Tfpreview* fpreview;
