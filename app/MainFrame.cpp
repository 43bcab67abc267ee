// Building the main window: menus, controls, layout and the start-up state.
#include "app/MainFrame.h"

#include "app/analysis/WaterViews.h"
#include "resources/Accessible.h"
#include "app/CommandIds.h"
#include "app/GaugeColours.h"
#include "exchange/SettingsFile.h"
#include "app/TipsDialog.h"
#include "app/wxVellButton.h"
#include "device/LoggerInfo.h"
#include "session/LoggerSession.h"
#include "session/SessionText.h"
#include "i18n/Tr.h"
#include "live/kwxLCDDisplay.h"
#include "plot/Plot.h"
#include "resources/Pictures.h"
#include "resources/Theme.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splash.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <cstdlib>

namespace {


wxString DefaultSettingsDirectory() {
  const wxString exeDir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
  return wxString::FromUTF8(
      SettingsDirectoryFor(std::string(exeDir.utf8_str()), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
}

wxMenuItem* MenuItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                     PictureId picture = PICTURE_COUNT) {
  auto* item = new wxMenuItem(menu, id, label, help);
  if (picture != PICTURE_COUNT) item->SetBitmap(vrxPictureBundle(picture));
  menu->Append(item);
  return item;
}

// A box sizer whose minimum is the sum of its items' minimums. wxBoxSizer's own minimum
// scales the largest min-to-proportion ratio up to all items, which made the window wider and
// taller than most laptop screens; when space is short the items still get their minimum first.
class SumMinBoxSizer : public wxBoxSizer {
 public:
  using wxBoxSizer::wxBoxSizer;
  wxSize CalcMin() override {
    wxBoxSizer::CalcMin();  // keeps the totals the layout pass relies on
    int major = 0, minor = 0;
    for (wxSizerItem* item : m_children) {
      if (!item->IsShown()) continue;
      const wxSize s = item->GetMinSizeWithBorder();
      major += GetSizeInMajorDir(s);
      minor = std::max(minor, GetSizeInMinorDir(s));
    }
    return SizeFromMajorMinor(major, minor);
  }
};

}  // namespace

MainFrame::MainFrame(const wxString& title, const wxPoint& pos, const wxSize& size,
                     const wxString& settingsDirectory)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, wxASCII_STR(wxFrameNameStr)),
      m_logger(std::make_unique<LoggerSession>("vrx")),
      m_settingsDirectory(settingsDirectory.empty() ? DefaultSettingsDirectory() : settingsDirectory) {
  SetName("frame");
  // The toolkit draws the window's face. GTK draws a window's parents under every part of it
  // that is redrawn, the plot included; with wx's default style each of those made a drawing
  // context for an erase nobody handles, and looked the frame's font and colours up in the
  // theme for it. The face GTK draws is the same.
  SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
  LoadSettings(std::string(m_settingsDirectory.utf8_str()));
  m_water = std::make_unique<WaterViews>(*this);
  BuildMenuBar();
  BuildControls();
  InstallDropTargets();
  m_baseTitle = title;
  m_recordingsFollowed = m_recordings.Subscribe([this](unsigned changes) { OnRecordingsChanged(changes); });
  Initialise();
  wxStatusBar* status = CreateStatusBar(3, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
  status->SetStatusText(wxString::Format("VRX Version %.1f", PROGRAM_VERSION), 0);
  ShowSplash();
  RemoveInterruptedSavesInTheBackground();
  // Opened once the window is up, so the modeless dialog comes up in front of it.
  if (g_showTips) CallAfter([this] { (new TipsDialog(this, g_showTips))->Show(); });
  // The progress window is built while nobody waits: once the window is up and drawn.
  Bind(wxEVT_IDLE, &MainFrame::OnFirstIdle, this);
}

void MainFrame::OnFirstIdle(wxIdleEvent& event) {
  event.Skip();
  Unbind(wxEVT_IDLE, &MainFrame::OnFirstIdle, this);
  Progress();
}

ProgressWindow& MainFrame::Progress() {
  if (!m_progress || m_progress->IsBeingDeleted()) m_progress = new ProgressWindow(this);
  return *m_progress;
}

MainFrame::~MainFrame() {
  SaveSettings(std::string(m_settingsDirectory.utf8_str()));
}

// Menu labels carry mnemonics (&) and the usual desktop shortcuts after a tab.
wxStatusBar* MainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
  return NewAccessibleStatusBar(this, number, style, id, name);
}

void MainFrame::BuildMenuBar() {
  auto* file = new wxMenu;
  MenuItem(file, ID_OPEN, Tr("Vorgang Ö&ffnen\tCtrl+O"), Tr("Einen gespeicherten Vorgang öffnen"), PictureMenuOpen);
  MenuItem(file, ID_SAVE, Tr("Vorgang &Speichern\tCtrl+S"), Tr("Den aktuellen Vorgang abspeichern"), PictureMenuSave);
  MenuItem(file, ID_SAVE_AS, Tr("Vorgang Speichern &als\tCtrl+Shift+S"), Tr("Den aktuellen Vorgang abspeichern"),
           PictureMenuSave);
  MenuItem(file, ID_SAVE_CLASSIC, Tr("Kopie im &klassischen Format speichern…"),
           Tr("Die Messungen ohne Auswertungsnotizen speichern, für ältere Programmversionen"), PictureMenuSave);
  file->AppendSeparator();
  MenuItem(file, ID_PRINT, Tr("Diagramm &Drucken\tCtrl+P"), Tr("Aktuelles Diagramm drucken"), PictureMenuPrint);
  MenuItem(file, ID_PRINT_PREVIEW, Tr("Drucken mit Vo&rschau"), Tr("Diagramm Vorschau und Druck"), PictureMenuPrint);
  MenuItem(file, ID_PRINT_REPORT, Tr("&Bericht drucken…"), Tr("Den Bericht der gezeigten Messung drucken"),
           PictureMenuPrint);
  MenuItem(file, ID_SAVE_REPORT, Tr("Bericht als &PDF speichern…"),
           Tr("Den Bericht der gezeigten Messung als PDF-Datei speichern"));
  file->AppendSeparator();
  // The recently used work files are listed here, above "Verlassen".
  m_recentFiles = std::make_unique<wxFileHistory>(9, wxID_FILE1);
  m_recentFiles->UseMenu(file);
  LoadRecentFiles();
  file->AppendSeparator();
  MenuItem(file, ID_QUIT, Tr("&Verlassen\tCtrl+Q"), Tr("Beendet die Anwendung"));

  auto* plot = new wxMenu;
  auto* colours = new wxMenu;
  MenuItem(colours, ID_COLOUR_FLOW, Tr("&Durchfluss"), Tr("Durchflussanzeigefarbe ändern"));
  MenuItem(colours, ID_COLOUR_VOLUME, Tr("&Volumen"), Tr("Volumenanzeigefarbe ändern"));
  MenuItem(colours, ID_COLOUR_PRESSURE, Tr("D&ruck"), Tr("Druckanzeigefarbe ändern"));
  plot->AppendSubMenu(colours, Tr("Linien&farbe"), Tr("Linienfarben ändern"));
  auto* widths = new wxMenu;
  MenuItem(widths, ID_WIDTH_FLOW, Tr("&Durchfluss"), Tr("Durchflusslinienstärke ändern"));
  MenuItem(widths, ID_WIDTH_VOLUME, Tr("&Volumen"), Tr("Volumenlinienstärke ändern"));
  MenuItem(widths, ID_WIDTH_PRESSURE, Tr("D&ruck"), Tr("Drucklinienstärke ändern"));
  plot->AppendSubMenu(widths, Tr("Linien&stärke"), Tr("Linienart ändern"));

  auto* data = new wxMenu;
  // Removing a recording asks nothing; this takes it back, as desktop programs do.
  MenuItem(data, wxID_UNDO, Tr("&Rückgängig\tCtrl+Z"), Tr("Das letzte Löschen oder Umbenennen zurücknehmen"));
  data->AppendSeparator();
  MenuItem(data, ID_EXPORT_CSV, Tr("&Exportieren nach Excel\tCtrl+E"),
           Tr("Ausgewählte Daten nach MS Excel exportieren"));
  MenuItem(data, ID_FILTER_SETTINGS, Tr("&Filtereinstellungen"), Tr("Datenfiltereinstellung ändern"));

  auto* help = new wxMenu;
  MenuItem(help, ID_MANUAL, Tr("&Handbuch\tF1"), Tr("Das Benutzerhandbuch im Browser öffnen"));
  MenuItem(help, ID_SHOW_TIPS, Tr("Show Startup &Tips"), Tr("Display startup help tips"));
  MenuItem(help, wxID_ABOUT, Tr("&About vrx"), Tr("Version, licence and copyright"));

  auto* bar = new wxMenuBar;
  bar->Append(file, Tr("&Datei"));
  bar->Append(plot, Tr("D&iagramm"));
  bar->Append(data, Tr("Da&ten"));
  bar->Append(m_water->BuildMenu(), Tr("&Auswertung"));
  bar->Append(help, Tr("&Help"));
  SetMenuBar(bar);
}

void MainFrame::BuildControls() {
  m_panel = new wxPanel(this, wxID_ANY);
  m_panel->SetBackgroundColour(vrxWindowFace());
  wxPanel* p = m_panel;

  const wxSize fileSize(55, 60);
  m_openButton =
      MakeVellButton(p, ID_OPEN_BUTTON, PictureOpen, Tr("Öffnen"), Tr("Open previously saved work"), fileSize);
  m_saveButton = MakeVellButton(p, ID_SAVE, PictureSave, Tr("Speichern"), Tr("Save the current data"), fileSize);
  m_printButton =
      MakeVellButton(p, ID_PRINT_BUTTON, PicturePrint, Tr("Drucken"), Tr("Print the current plot"), fileSize);
  m_imageButton = MakeVellButton(p, ID_SAVE_IMAGE, PictureSaveImage, Tr("Ansicht"),
                                 Tr("Save an image with the current plot"), fileSize);
  m_versionBadge = new wxVellButton(p, ID_VERSION_BADGE, vrxPicture(PictureBadge),
                                    wxString::Format("VRX Version %.1f", PROGRAM_VERSION), wxDefaultPosition,
                                    wxSize(100, 70));
  m_plotPanel = std::make_unique<PlotPanel>(p, m_recordings, *m_water);

  m_device = std::make_unique<DevicePanel>(p, this, m_recordings, *m_logger);
  m_plotPanel->UseReadouts(m_device->Readouts());
  m_plotPanel->CountSampleCostIn(m_device->TickParts().curves);

  m_list = std::make_unique<RecordingListView>(p, m_recordings,
                                               [this](int chosen) { m_plotPanel->ChoosingRecording(chosen); });
  m_list->CountSampleCostIn(m_device->TickParts().list);

  // --- layout ---
  auto* columns = new SumMinBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* right = new SumMinBoxSizer(wxVERTICAL);
  columns->Add(left, 2, wxEXPAND);
  columns->Add(right, 1, wxEXPAND);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* w : {static_cast<wxWindow*>(m_openButton), static_cast<wxWindow*>(m_saveButton),
                      static_cast<wxWindow*>(m_printButton), static_cast<wxWindow*>(m_imageButton)})
    top->Add(w, 0, wxALIGN_CENTER_VERTICAL);
  top->AddSpacer(20);
  top->Add(m_versionBadge, 0, wxALIGN_CENTER_VERTICAL);
  top->AddStretchSpacer();
  top->Add(m_plotPanel->ViewRow(), 0, wxALIGN_CENTER_VERTICAL);
  left->Add(top, 0, wxEXPAND | wxBOTTOM, 5);

  left->Add(m_plotPanel->PlotRow(), 1, wxEXPAND);

  left->Add(m_device->BuildButtonRow(), 0, wxEXPAND);

  right->Add(m_device->BuildValues(), 1, wxEXPAND);

  auto* functions = new wxStaticBoxSizer(wxVERTICAL, p, Tr("Messwertfunktionen"));
  functions->Add(m_list->ButtonRow(), 0, wxEXPAND);
  right->Add(functions, 0, wxEXPAND | wxALL, 10);
  right->Add(m_list->ListCtrl(), 4, wxEXPAND | wxLEFT | wxRIGHT, 10);

  right->Add(m_device->BuildStatusBox(), 0, wxEXPAND | wxALL, 10);

  // The span panel (made when first asked for) runs under both columns: compared recordings
  // stand side by side in it.
  auto* rows = new SumMinBoxSizer(wxVERTICAL);
  rows->Add(columns, 1, wxEXPAND);
  m_water->PlaceSpanPanel(p, rows);
  p->SetSizer(rows);
  MakeAccessible();
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(p, 1, wxEXPAND);
  SetSizerAndFit(frameSizer);
}

// Keyboard and screen-reader access: Tab follows the layout, every control has a name.
void MainFrame::MakeAccessible() {
  MakeKeyboardFocusVisible();
  // The list sits below its three buttons; it was created before them.
  m_list->ListCtrl()->MoveAfterInTabOrder(m_list->InfoButton());
  // No stop for Tab on the badge: it has no command. The plot is one, after its tools: its
  // keys (Home, +, -) work while it has the keyboard.
  m_versionBadge->DisableFocusFromKeyboard();
  SetAccessibleName(m_list->ListCtrl(), Tr("Messwerte"));
  m_plotPanel->MakeAccessible();
  m_device->MakeAccessible();
}

void MainFrame::Initialise() {
  m_device->Start();
  m_plotPanel->Start();
  UpdateCommandState();
}

void MainFrame::ShowSplash() {
  wxInitAllImageHandlers();
  new wxSplashScreen(vrxPicture(PictureSplash), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 2000, nullptr,
                     wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxSTAY_ON_TOP);
  wxYield();
}
