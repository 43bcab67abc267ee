// Writes the program's icon for the desktop's icon theme, at build time:
//   vrx-icon-export ICON.svg OUTDIR  ->  OUTDIR/scalable/apps/vrx.svg and
//                                       OUTDIR/<n>x<n>/apps/vrx.png for n = 16 ... 256
// The PNGs are drawn from the SVG by the toolkit, for desktops that take no SVG.
#include <wx/bmpbndl.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ICON.svg OUTDIR\n", argv[0]);
    return 2;
  }
  wxInitializer init;
  if (!init.IsOk()) return 1;
  wxImage::AddHandler(new wxPNGHandler);
  const wxString svg = wxString::FromUTF8(argv[1]);
  const wxString out = wxString::FromUTF8(argv[2]);
  const wxString scalable = out + "/scalable/apps";
  if (!wxFileName::Mkdir(scalable, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) || !wxCopyFile(svg, scalable + "/vrx.svg")) {
    std::fprintf(stderr, "cannot copy %s\n", argv[1]);
    return 1;
  }
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVGFile(svg, wxSize(size, size));
    const wxImage image = bundle.IsOk() ? bundle.GetBitmap(wxSize(size, size)).ConvertToImage() : wxImage();
    if (!image.IsOk()) {
      std::fprintf(stderr, "cannot draw %s at %d pixels\n", argv[1], size);
      return 1;
    }
    const wxString dir = wxString::Format("%s/%dx%d/apps", out, size, size);
    if (!wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) ||
        !image.SaveFile(dir + "/vrx.png", wxBITMAP_TYPE_PNG))
      return 1;
  }
  return 0;
}
