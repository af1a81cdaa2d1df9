#pragma once
// Forward declarations of the Graphics unit, for headers that only pass these types around.

class TGraphicsObject;
class TFont;
class TPen;
class TBrush;
class TCanvas;
class TGraphic;
class TBitmap;
class TIcon;
class TMetafile;
class TPicture;
