// The plot as a vector picture: SVG with its texts as text elements, PDF through cairo's PDF
// surface under a wxGraphicsContext, the renderer the window itself paints with on GTK 3.
#pragma once

#include <string>

class mpWindow;
class wxGraphicsContext;
typedef struct _cairo cairo_t;

// The bytes of the plot window's current view at its size (one pixel a point in the PDF);
// empty when the picture cannot be made.
std::string PlotSvg(mpWindow& plot);
std::string PlotPdf(mpWindow& plot);

// A graphics context drawing on `cr` (a PDF surface, say) that knows its size in points: one
// made from a cairo context does not, and a device context over it then has none.
wxGraphicsContext* NewCairoGraphicsContext(cairo_t* cr, double width, double height);
