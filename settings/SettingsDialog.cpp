/*
 * Builds the logger settings dialog, fills it once from the logger session and sends back only
 * what the user changed. The constructor lays out the controls and then reads the logger.
 * ShowLoggerState copies the read block and clock into member state and controls with m_filling
 * raised, and then clears every edit flag. The event handlers update that state and set the
 * matching flags. On Download, Edits gathers the flagged values, PlanSettingsSend checks them
 * against the session's last block, and the session sends them. The reply decides whether the
 * dialog refreshes from what the logger holds, asks about recordings first, or reports a partial
 * failure.
 */
#include "settings/SettingsDialog.h"

#include "device/FlowUnit.h"
#include "device/LoggerInfo.h"
#include "device/SettingsBlock.h"
#include "session/LoggerSession.h"
#include "session/SessionText.h"
#include "i18n/Tr.h"
#include "device/DeviceInfo.h"
#include "settings/GtkTweaks.h"
#include "resources/Theme.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

// All four threshold fields share ID_THRESHOLD, so one handler tells them apart by the event
// object. Close uses wxID_CANCEL, which wxDialog handles itself, so it has no entry here.
wxBEGIN_EVENT_TABLE(SettingsDialog, wxDialog)
  EVT_COMMAND_SCROLL(SettingsDialog::ID_SAMPLE_RATE_SLIDER, SettingsDialog::OnSampleRateScroll)
  EVT_SPIN_UP(SettingsDialog::ID_SAMPLE_RATE_SPIN, SettingsDialog::OnSampleRateUp)
  EVT_SPIN_DOWN(SettingsDialog::ID_SAMPLE_RATE_SPIN, SettingsDialog::OnSampleRateDown)
  EVT_SPIN_UP(SettingsDialog::ID_HOURS_SPIN, SettingsDialog::OnHoursUp)
  EVT_SPIN_DOWN(SettingsDialog::ID_HOURS_SPIN, SettingsDialog::OnHoursDown)
  EVT_SPIN_UP(SettingsDialog::ID_MINUTES_SPIN, SettingsDialog::OnMinutesUp)
  EVT_SPIN_DOWN(SettingsDialog::ID_MINUTES_SPIN, SettingsDialog::OnMinutesDown)
  EVT_SPIN_UP(SettingsDialog::ID_SECONDS_SPIN, SettingsDialog::OnSecondsUp)
  EVT_SPIN_DOWN(SettingsDialog::ID_SECONDS_SPIN, SettingsDialog::OnSecondsDown)
  EVT_DATE_CHANGED(SettingsDialog::ID_DATE, SettingsDialog::OnDateChanged)
  EVT_CHECKBOX(SettingsDialog::ID_PSI, SettingsDialog::OnPsi)
  EVT_CHECKBOX(SettingsDialog::ID_BAR, SettingsDialog::OnBar)
  EVT_CHECKBOX(SettingsDialog::ID_AUTO_LOGGING, SettingsDialog::OnAutoLogging)
  EVT_TEXT(SettingsDialog::ID_THRESHOLD, SettingsDialog::OnThresholdText)
  EVT_BUTTON(SettingsDialog::ID_DOWNLOAD, SettingsDialog::OnSendSettings)
wxEND_EVENT_TABLE()

namespace {


// The spin buttons only tell up from down; a wide range keeps GTK from ever reaching an
// end, where it would stop reporting presses.
constexpr int SPIN_RANGE = 1000000;

// Minimum boxes for the two device information labels; SetLabelAtLeast widens them for longer
// texts.
const wxSize DEVICE_TEXT_SIZE(300, 30);
const wxSize CALIBRATION_TEXT_SIZE(200, 30);

// Indices into m_clockTime, in the byte order the logger's clock uses.
enum ClockByte { CLOCK_SECONDS = 0, CLOCK_MINUTES = 1, CLOCK_HOURS = 2 };

// Conversions between the UTF-8 std::string of the logic and text helpers and the wxString of the
// controls.
wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }
std::string ToUtf8(const wxString& text) { return std::string(text.utf8_str()); }

// A format string through the translation catalogue (the key is the untranslated text).
std::string Translated(const char* key) { return ToUtf8(Tr(key)); }

wxSpinButton* MakeSpin(wxWindow* parent, int id, const wxSize& size) {
  auto* spin = new wxSpinButton(parent, id, wxDefaultPosition, size, wxSP_VERTICAL);
  // Starting at 0 leaves a million presses of room in either direction. The handlers only read up
  // or down, never the value.
  spin->SetRange(-SPIN_RANGE, SPIN_RANGE);
  spin->SetValue(0);
  MakeSpinCompact(spin, size.y);
  return spin;
}

// A label's text in a box of at least `size`; a longer text widens it rather than being cut.
void SetLabelAtLeast(wxStaticText* label, const wxString& text, const wxSize& size) {
  label->SetLabel(text);
  label->InvalidateBestSize();
  // Example: a 300×30 box whose text measures 320 wide gets a minimum width of 328; a text 100
  // wide keeps 300.
  const wxSize best = label->GetBestSize();
  // A few pixels more than the text, so the two texts of the line do not run together.
  label->SetMinSize(wxSize(std::max(size.x, best.x + 8), std::max(size.y, best.y)));
}

// At least the given size, and wide enough for `sample` in the field's font: themes with
// wide padding would otherwise cut the digits off.
void FitField(wxTextCtrl* text, const wxSize& size, const wxString& sample) {
  // GetSizeFromTextSize adds the control's own borders to the width of the sample digits.
  const wxSize needed = text->GetSizeFromTextSize(text->GetTextExtent(sample));
  text->SetInitialSize(wxSize(std::max(size.x, needed.x), std::max(size.y, needed.y)));
}

}  // namespace

SettingsDialog::SettingsDialog(wxWindow* parent, LoggerSession& session)
    : wxDialog(parent, wxID_ANY, Tr("Geräteeinstellungen"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_session(session) {
  // The controls must exist before LoadFromLogger fills them or disables them.
  CreateControls();
  LoadFromLogger();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::CreateControls() {
  const wxFont fieldFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold());
  // Every value field gets the same bold font and is sized for a sample of the digits it holds.
  auto field = [&](wxWindow* parent, int id, const wxSize& size, long style, const char* sample) {
    auto* text = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, style);
    text->SetFont(fieldFont);
    FitField(text, size, sample);
    return text;
  };

  auto* mainColumn = new wxBoxSizer(wxVERTICAL);

  // Row 1, left: status picture, clock, sample interval.
  auto* topRow = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  // The picture starts as "USB missing" and changes only once the logger has been read.
  m_statusPicture = new wxStaticBitmap(this, wxID_ANY, vrxPicture(PictureUsbMissing),
                                       wxDefaultPosition, wxSize(280, 70));
  left->Add(m_statusPicture, 0, wxALL, 5);

  auto* clockGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr("Echtzeituhr"));
  wxWindow* clockBox = clockGroup->GetStaticBox();
  auto timeGroup = [&](const wxString& label, wxTextCtrl*& text, wxSpinButton*& spin, int id) {
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, clockBox, label);
    // The clock fields are read-only. Only the spin buttons change them, through SpinClockByte on
    // the stored bytes.
    text = field(group->GetStaticBox(), wxID_ANY, wxSize(30, 25), wxTE_READONLY | wxTE_RIGHT, "88");
    spin = MakeSpin(group->GetStaticBox(), id, wxSize(15, 25));
    group->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    clockGroup->Add(group, 0, wxALL | wxEXPAND, 2);
  };
  timeGroup(Tr("Stunden"), m_hoursText, m_hoursSpin, ID_HOURS_SPIN);
  timeGroup(Tr("Minuten"), m_minutesText, m_minutesSpin, ID_MINUTES_SPIN);
  timeGroup(Tr("Sekunden"), m_secondsText, m_secondsSpin, ID_SECONDS_SPIN);
  auto* dateGroup = new wxStaticBoxSizer(wxHORIZONTAL, clockBox, Tr("Datum"));
  m_datePicker = new wxDatePickerCtrl(dateGroup->GetStaticBox(), ID_DATE, wxDefaultDateTime, wxDefaultPosition,
                                      wxSize(100, 25), wxDP_DROPDOWN);
  m_datePicker->SetFont(fieldFont);
  m_datePicker->InvalidateBestSize();
  // At least 100 wide, or wider when the bold font needs more room.
  m_datePicker->SetInitialSize(wxSize(std::max(100, m_datePicker->GetBestSize().x), -1));
  // The logger keeps a two-digit year after 2000.
  m_datePicker->SetRange(wxDateTime(1, wxDateTime::Jan, CLOCK_FIRST_YEAR),
                         wxDateTime(31, wxDateTime::Dec, CLOCK_LAST_YEAR));
  dateGroup->Add(m_datePicker, 0, wxALIGN_CENTER_VERTICAL);
  clockGroup->Add(dateGroup, 0, wxALL | wxEXPAND, 2);
  left->Add(clockGroup, 0, wxALL | wxEXPAND, 5);

  auto* rateGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr("Abtastrate (Sekunden)"));
  wxWindow* rateBox = rateGroup->GetStaticBox();
  // The slider works in tenths of a second. It starts at the "unread" value until the logger is
  // read.
  m_intervalSlider = new wxSlider(rateBox, ID_SAMPLE_RATE_SLIDER, INTERVAL_UNREAD_TENTHS,
                                  INTERVAL_MIN_TENTHS, INTERVAL_MAX_TENTHS, wxDefaultPosition,
                                  wxSize(180, -1), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
  // A tick every 10 tenths, one per second.
  m_intervalSlider->SetTickFreq(10);
  m_intervalText = field(rateBox, wxID_ANY, wxSize(40, 25), wxTE_READONLY | wxTE_RIGHT, "88.8");
  m_intervalSpin = MakeSpin(rateBox, ID_SAMPLE_RATE_SPIN, wxSize(20, 25));
  rateGroup->Add(m_intervalSlider, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  rateGroup->Add(m_intervalText, 0, wxALIGN_CENTER_VERTICAL);
  rateGroup->Add(m_intervalSpin, 0, wxALIGN_CENTER_VERTICAL);
  left->Add(rateGroup, 0, wxALL | wxEXPAND, 5);
  topRow->Add(left, 0, wxEXPAND);

  // Row 1, right: automatic logging with its start and stop conditions.
  auto* autoGroup = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Automatische Datenlogfunktion"));
  wxWindow* autoBox = autoGroup->GetStaticBox();
  m_autoLoggingBox = new wxCheckBox(autoBox, ID_AUTO_LOGGING, Tr("Automatische Datenlogfunktion einschalten"));
  autoGroup->Add(m_autoLoggingBox, 0, wxALL, 5);
  auto condition = [&](const char* title, const char* flowLabel, const char* delayLabel, wxTextCtrl*& flowText,
                       wxStaticText*& unit, wxTextCtrl*& delayText) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, autoBox, Tr(title));
    wxWindow* box = group->GetStaticBox();
    // Three columns per row: label, field, then the unit on the first row or a trailing text on
    // the second.
    auto* grid = new wxFlexGridSizer(3, 5, 5);
    flowText = field(box, ID_THRESHOLD, wxSize(50, 25), wxTE_RIGHT, "88888");
    unit = new wxStaticText(box, wxID_ANY, "L/min");
    delayText = field(box, ID_THRESHOLD, wxSize(50, 25), wxTE_RIGHT, "88888");
    grid->Add(new wxStaticText(box, wxID_ANY, Tr(flowLabel)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(flowText, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(box, wxID_ANY, Tr(delayLabel)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(delayText, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(box, wxID_ANY, Tr("Sekunden ist")), 0, wxALIGN_CENTER_VERTICAL);
    group->Add(grid, 0, wxALL, 5);
    autoGroup->Add(group, 0, wxALL | wxEXPAND, 5);
  };
  // TrNoop only marks the texts for the catalogue; the lambda translates them with Tr when it
  // builds the labels.
  condition(TrNoop("Schalte Datenlogger ein, wenn:"), TrNoop("die Durchflussmenge größer als:"), TrNoop("für mehr als"),
            m_flowOnText, m_flowOnUnit, m_flowOnDelayText);
  condition(TrNoop("Schalte Datenlogger aus, wenn:"), TrNoop("die Durchflussmenge kleiner als:"),
            TrNoop("für mehr als."), m_flowOffText, m_flowOffUnit, m_flowOffDelayText);
  topRow->Add(autoGroup, 0, wxALL | wxEXPAND, 5);
  mainColumn->Add(topRow, 0, wxEXPAND);

  // Row 2: pressure unit and the two buttons.
  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  auto* unitGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr("Druckeinheit"));
  m_psiBox = new wxCheckBox(unitGroup->GetStaticBox(), ID_PSI, "PSI");
  m_barBox = new wxCheckBox(unitGroup->GetStaticBox(), ID_BAR, "Bar");
  for (wxCheckBox* box : {m_psiBox, m_barBox}) {
    box->SetBackgroundColour(vrxWindowFace());
    KeepCheckMarkVisible(box);
  }
  unitGroup->Add(m_psiBox, 0, wxALL, 5);
  unitGroup->Add(m_barBox, 0, wxALL, 5);
  // The context string tells this "Download" (sending settings) apart from other uses of the word.
  m_downloadButton = new wxButton(this, ID_DOWNLOAD, TrC("send the settings to the logger", "Download"), wxDefaultPosition, wxSize(100, 30));
  m_downloadButton->SetBackgroundColour(vrxWindowFace());
  m_closeButton = new wxButton(this, wxID_CANCEL, Tr("Schließen"), wxDefaultPosition, wxSize(100, 30));
  buttonRow->Add(unitGroup, 0, wxALIGN_CENTER_VERTICAL);
  buttonRow->AddSpacer(10);
  buttonRow->Add(m_downloadButton, 0, wxALIGN_CENTER_VERTICAL);
  buttonRow->AddSpacer(10);
  buttonRow->Add(m_closeButton, 0, wxALIGN_CENTER_VERTICAL);
  mainColumn->Add(buttonRow, 0, wxALL, 5);

  // Row 3: the device information line.
  auto* infoRow = new wxBoxSizer(wxHORIZONTAL);
  m_deviceText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, DEVICE_TEXT_SIZE);
  m_calibrationText =
      new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, CALIBRATION_TEXT_SIZE);

  infoRow->Add(m_deviceText, 0, wxLEFT | wxBOTTOM, 2);
  infoRow->Add(m_calibrationText, 0, wxLEFT | wxBOTTOM, 2);
  mainColumn->Add(infoRow, 0, wxALL, 3);

  // Sizes the dialog to its laid-out contents.
  SetSizerAndFit(mainColumn);
}

void SettingsDialog::LoadFromLogger() {
  SettingsReading reading;
  // On failure, the reading is left unused and the dialog stays open with its logger controls
  // disabled.
  const LoggerOutcome outcome = m_session.ReadSettings(reading, true);
  m_loaded = outcome.ok();
  if (!m_loaded) {
    // Without a reading, the slider and text go back to the "unread" interval.
    m_intervalTenths = INTERVAL_UNREAD_TENTHS;
    ShowSampleRate();
    ShowPicture(PictureUsbMissing);
    DisableLoggerControls();
    // Only a logger held elsewhere gets a message; other failures show just the picture.
    ShowBusy(outcome);
  } else {
    ShowLoggerState(reading);
    ShowPicture(PictureUsbConnected);
    // The serial and calibration line appears only for that firmware with a long block; otherwise
    // it stays empty.
    if (reading.block.FirmwareVersion() == FIRMWARE_LONG_BLOCK && reading.block.IsLong())
      ShowDeviceInfo(reading.block);
  }
  // The device labels may have widened, so the dialog is fitted again.
  GetSizer()->SetSizeHints(this);
}

// A logger another program holds is not a missing one: say who has it.
void SettingsDialog::ShowBusy(const LoggerOutcome& outcome) {
  if (outcome.code == LoggerOutcome::BusyElsewhere)
    ShowMessage(Utf8(BusyText(outcome.holder)), Tr(settings_text::SEND_FAILED_CAPTION));
}

void SettingsDialog::ShowLoggerState(const SettingsReading& reading) {
  const SettingsBlock& block = reading.block;
  // SetValue on a text control sends a text event; raising m_filling keeps OnThresholdText from
  // counting these fills as edits.
  m_filling = true;
  // The reading's clock holds the time in its first four bytes and the date in the next four.
  std::copy(reading.clock.begin(), reading.clock.begin() + 4, m_clockTime);
  std::copy(reading.clock.begin() + 4, reading.clock.begin() + 8, m_clockDate);

  // m_readTenths is kept so that stepping away from the interval and back is not sent as an edit.
  m_intervalTenths = m_readTenths = IntervalTenths(block.rateWord());
  m_flowOn = block.flowOnThreshold();
  m_flowOnDelay = m_heldFlowOnDelay = block.flowOnDelay();
  m_flowOff = block.flowOffThreshold();
  m_flowOffDelay = m_heldFlowOffDelay = block.flowOffDelay();
  ShowSampleRate();
  // This must follow ShowSampleRate, which has just overwritten m_rateWord with the word rebuilt
  // from tenths.
  m_rateWord = block.rateWord();  // the logger's own word until the user picks another

  // The held unit lets OnPsi and OnBar clear the edit flag when the user returns to it.
  m_pressureUnit = m_heldPressureUnit = block.pressureUnit();
  // A unit the dialog does not know checks neither box: that is what the logger holds.
  m_psiBox->SetValue(m_pressureUnit == PRESSURE_UNIT_PSI);
  m_barBox->SetValue(m_pressureUnit == PRESSURE_UNIT_BAR);
  m_autoLoggingBox->SetValue(block.autoLogging());

  ShowClock();
  // A date that does not decode leaves the picker as it was. wxDateTime months count from 0, hence
  // month - 1.
  if (const auto date = DateFromBcd(m_clockDate[0], m_clockDate[1], m_clockDate[2]))
    m_datePicker->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date->day),
                                      static_cast<wxDateTime::Month>(date->month - 1), date->year));

  m_flowOnText->SetValue(wxString::Format("%d", m_flowOn));
  m_flowOffText->SetValue(wxString::Format("%d", m_flowOff));
  ShowDelays();

  const wxString unit = Tr(flow_unit::Text(block.flowUnitLitres(), flow_unit::Place::LoggerSettings));
  m_flowOnUnit->SetLabel(unit);
  m_flowOffUnit->SetLabel(unit);
  // The threshold fields are usable only while automatic logging is on.
  for (wxTextCtrl* text : {m_flowOnText, m_flowOnDelayText, m_flowOffText, m_flowOffDelayText})
    text->Enable(m_autoLoggingBox->GetValue());

  // The controls show the logger, so nothing is edited.
  m_timeChanged = m_dateChanged = m_thresholdsChanged = false;
  m_unitEdited = m_autoLoggingEdited = false;
  m_flowOnEdited = m_flowOnDelayEdited = m_flowOffEdited = m_flowOffDelayEdited = false;
  m_filling = false;
}

// Delays the user has not typed show the logger's sample counts in seconds of the interval
// chosen now; they go back to the logger as those counts.
void SettingsDialog::ShowDelays() {
  // The previous m_filling is saved and restored, so a call from inside ShowLoggerState leaves it
  // raised.
  const bool filling = m_filling;
  m_filling = true;
  // A delay the user typed stays as typed when the interval changes; only untouched ones are
  // recomputed from the held sample count.
  if (!m_flowOnDelayEdited)
    m_flowOnDelayText->SetValue(Utf8(std::to_string(DelaySeconds(m_intervalTenths, m_heldFlowOnDelay))));
  if (!m_flowOffDelayEdited)
    m_flowOffDelayText->SetValue(Utf8(std::to_string(DelaySeconds(m_intervalTenths, m_heldFlowOffDelay))));
  m_filling = filling;
}

void SettingsDialog::DisableLoggerControls() {
  // Every control that reads or writes the logger. Close stays enabled so the dialog can still be
  // left.
  wxWindow* controls[] = {m_downloadButton, m_psiBox,        m_barBox,          m_intervalSlider,
                          m_intervalSpin,   m_intervalText,  m_hoursText,       m_minutesText,
                          m_secondsText,    m_hoursSpin,     m_minutesSpin,     m_secondsSpin,
                          m_datePicker,     m_autoLoggingBox, m_flowOnText,     m_flowOnDelayText,
                          m_flowOffText,    m_flowOffDelayText};
  for (wxWindow* control : controls) control->Disable();
}

void SettingsDialog::ShowPicture(PictureId id) {
  // The id is kept for StatusPicture().
  m_statusPictureId = id;
  m_statusPicture->SetBitmap(vrxPicture(id));
}

void SettingsDialog::ShowClock() {
  // Each stored clock byte is turned into display text by its own helper.
  m_hoursText->SetValue(Utf8(HoursText(m_clockTime[CLOCK_HOURS])));
  m_minutesText->SetValue(Utf8(MinutesText(m_clockTime[CLOCK_MINUTES])));
  m_secondsText->SetValue(Utf8(SecondsText(m_clockTime[CLOCK_SECONDS])));
}

void SettingsDialog::ShowSampleRate() {
  // Keeps the slider, the rate word and the interval text in step with m_intervalTenths.
  m_intervalSlider->SetValue(m_intervalTenths);
  m_rateWord = RateWordFromTenths(m_intervalTenths);
  m_intervalText->SetValue(Utf8(IntervalText(m_intervalTenths)));
  // The guard skips the delays when the delay fields do not exist yet.
  if (m_flowOnDelayText) ShowDelays();
}

void SettingsDialog::ShowDeviceInfo(const SettingsBlock& block) {
  // The serial, firmware and calibration formats are translated here and handed to the text
  // builders.
  SetLabelAtLeast(m_deviceText,
                  Utf8(DeviceText(block.serialNumber(), block.FirmwareVersion(),
                                  Translated(settings_text::SERIAL_FORMAT),
                                  Translated(settings_text::FIRMWARE_FORMAT))),
                  DEVICE_TEXT_SIZE);
  SetLabelAtLeast(m_calibrationText,
                  Utf8(CalibrationText(block.calibrationDate(), block.calibrationMonths(),
                                       Translated(settings_text::CALIBRATION_DATE_FORMAT),
                                       Translated(settings_text::CALIBRATION_MONTHS_FORMAT))),
                  CALIBRATION_TEXT_SIZE);
  CheckCalibration(block);
}

void SettingsDialog::CheckCalibration(const SettingsBlock& block) {
  const wxDateTime now = wxDateTime::Now();
  LocalTime local;
  // wxDateTime months count from 0, so 1 is added for the calendar month.
  local.date = {now.GetYear(), now.GetMonth() + 1, now.GetDay()};
  local.hour = now.GetHour();
  local.minute = now.GetMinute();
  local.second = now.GetSecond();
  if (CalibrationExpired(block.calibrationDate(), block.calibrationMonths(), local))
    wxMessageBox(Tr(settings_text::CALIBRATION_EXPIRED), Tr(settings_text::CALIBRATION_CAPTION),
                 wxOK | wxICON_INFORMATION, nullptr);
}

void SettingsDialog::ShowMessage(const wxString& text, const wxString& caption) {
  wxMessageBox(text, caption, wxOK | wxICON_INFORMATION, this);
}

// --- interval ---

void SettingsDialog::OnSampleRateScroll(wxScrollEvent&) {
  // The slider's value is already in tenths.
  m_intervalTenths = m_intervalSlider->GetValue();
  ShowSampleRate();
}

void SettingsDialog::OnSampleRateUp(wxSpinEvent&) {
  const int next = IntervalUp(m_intervalTenths);
  // The step functions return the same value at the end of the range, so that press changes
  // nothing.
  if (next == m_intervalTenths) return;
  m_intervalTenths = next;
  ShowSampleRate();
}

void SettingsDialog::OnSampleRateDown(wxSpinEvent&) {
  const int next = IntervalDown(m_intervalTenths);
  if (next == m_intervalTenths) return;
  m_intervalTenths = next;
  ShowSampleRate();
}

// --- clock ---

void SettingsDialog::SpinClock(int byteIndex, bool up) {
  // Any index other than hours or minutes is treated as seconds.
  const ClockUnit unit = byteIndex == CLOCK_HOURS     ? ClockUnit::Hours
                         : byteIndex == CLOCK_MINUTES ? ClockUnit::Minutes
                                                      : ClockUnit::Seconds;
  m_clockTime[byteIndex] = SpinClockByte(m_clockTime[byteIndex], unit, up);
  ShowClock();
  // The time counts as changed even when spinning has brought it back to the value that was read.
  m_timeChanged = true;
}

void SettingsDialog::OnHoursUp(wxSpinEvent&) { SpinClock(CLOCK_HOURS, true); }
void SettingsDialog::OnHoursDown(wxSpinEvent&) { SpinClock(CLOCK_HOURS, false); }
void SettingsDialog::OnMinutesUp(wxSpinEvent&) { SpinClock(CLOCK_MINUTES, true); }
void SettingsDialog::OnMinutesDown(wxSpinEvent&) { SpinClock(CLOCK_MINUTES, false); }
void SettingsDialog::OnSecondsUp(wxSpinEvent&) { SpinClock(CLOCK_SECONDS, true); }
void SettingsDialog::OnSecondsDown(wxSpinEvent&) { SpinClock(CLOCK_SECONDS, false); }

void SettingsDialog::OnDateChanged(wxDateEvent&) {
  const wxDateTime date = m_datePicker->GetValue();
  // An invalid date, or one BcdFromDate refuses, leaves the stored date and its flag untouched.
  if (!date.IsValid()) return;
  uint8_t bytes[3];
  if (!BcdFromDate({date.GetYear(), date.GetMonth() + 1, date.GetDay()}, bytes)) return;
  std::copy(bytes, bytes + 3, m_clockDate);
  m_dateChanged = true;
}

// --- pressure unit, automatic logging, thresholds ---

// The two boxes choose one unit: a click on the checked one keeps it checked.
void SettingsDialog::OnPsi(wxCommandEvent&) {
  m_psiBox->SetValue(true);
  m_barBox->SetValue(false);
  m_pressureUnit = PRESSURE_UNIT_PSI;
  // Choosing the held unit again clears the edit, so nothing is sent.
  m_unitEdited = m_pressureUnit != m_heldPressureUnit;
}

void SettingsDialog::OnBar(wxCommandEvent&) {
  m_barBox->SetValue(true);
  m_psiBox->SetValue(false);
  m_pressureUnit = PRESSURE_UNIT_BAR;
  m_unitEdited = m_pressureUnit != m_heldPressureUnit;
}

void SettingsDialog::OnAutoLogging(wxCommandEvent&) {
  const bool on = m_autoLoggingBox->GetValue();
  for (wxTextCtrl* text : {m_flowOnText, m_flowOnDelayText, m_flowOffText, m_flowOffDelayText})
    text->Enable(on);
  // Toggling twice still counts as an edit; both flags stay set.
  m_autoLoggingEdited = true;
  m_thresholdsChanged = true;
}

void SettingsDialog::OnThresholdText(wxCommandEvent& event) {
  // Text events raised while the controls are filled from the logger are ignored.
  if (m_filling) return;
  const wxObject* field = event.GetEventObject();
  if (field == m_flowOnText) m_flowOnEdited = true;
  if (field == m_flowOnDelayText) m_flowOnDelayEdited = true;
  if (field == m_flowOffText) m_flowOffEdited = true;
  if (field == m_flowOffDelayText) m_flowOffDelayEdited = true;
  m_thresholdsChanged = true;
}

// --- sending ---

SettingsEdits SettingsDialog::Edits() const {
  SettingsEdits edits;
  // Rebuilt from tenths only when the interval differs from the one read.
  if (m_intervalTenths != m_readTenths) edits.rateWord = RateWordFromTenths(m_intervalTenths);
  if (m_unitEdited) edits.pressureUnit = m_pressureUnit;
  // The fourth clock byte goes back exactly as it was read.
  if (m_timeChanged) edits.clockTime = {m_clockTime[0], m_clockTime[1], m_clockTime[2], m_clockTime[3]};
  if (m_dateChanged) edits.clockDate = {m_clockDate[0], m_clockDate[1], m_clockDate[2]};
  const bool autoLogging = m_autoLoggingBox->GetValue();
  if (m_autoLoggingEdited) edits.autoLogging = autoLogging;
  // Greyed fields (automatic logging off) are neither checked nor sent.
  if (autoLogging) {
    // The threshold texts go out unparsed; PlanSettingsSend and the session check them.
    if (m_flowOnEdited) edits.flowOn = ToUtf8(m_flowOnText->GetValue());
    if (m_flowOnDelayEdited) edits.flowOnDelay = ToUtf8(m_flowOnDelayText->GetValue());
    if (m_flowOffEdited) edits.flowOff = ToUtf8(m_flowOffText->GetValue());
    if (m_flowOffDelayEdited) edits.flowOffDelay = ToUtf8(m_flowOffDelayText->GetValue());
  }
  return edits;
}

void SettingsDialog::OnSendSettings(wxCommandEvent&) {
  if (!m_loaded) return;  // nothing read, so nothing to send back

  // Every edited field is checked before anything goes out, so a refused value never leaves
  // the logger half changed. The session checks again against what the logger holds then.
  SettingsEdits edits = Edits();
  // With no block in the session there is nothing to check against, so nothing is sent.
  const auto& shown = m_session.LastBlock();
  if (!shown) return;
  const SettingsPlan check = PlanSettingsSend(*shown, edits);
  // Notices are shown whether or not the check lets the send go ahead.
  for (const Notice& notice : check.notices) ShowMessage(Tr(notice.text), Tr(notice.caption));
  if (!check.send) {
    ShowPicture(PictureUsbConnected);  // no success picture beside the refusal
    return;
  }

  SettingsPlan plan;
  // SendSettings fills plan, failed, after and afterRead; failed starts at the first step.
  SettingsStep failed = SettingsStep::RateAndUnit;
  SettingsReading after;
  bool afterRead = false;
  LoggerOutcome outcome = m_session.SendSettings(edits, plan, failed, after, afterRead);
  // The session asks before an interval change while the logger still holds recordings.
  if (outcome.code == LoggerOutcome::NeedsConfirmation) {
    // The logger keeps no interval per recording: the ones it holds would be read with the
    // new one. Fetch them first, change anyway, or leave it.
    wxMessageDialog ask(this, Utf8(IntervalQuestionText(outcome.recordings)), Tr(settings_text::SEND_FAILED_CAPTION),
                        wxYES_NO | wxCANCEL | wxICON_QUESTION);
    ask.SetYesNoCancelLabels(Tr("Erst herunterladen"), Tr("Trotzdem ändern"), Tr("Abbrechen"));
    const int answer = ask.ShowModal();
    if (answer == wxID_YES) {
      // A modeless dialog has no modal loop to end, so it only records the return code.
      if (IsModal())
        EndModal(ID_DOWNLOAD_FIRST);
      else
        SetReturnCode(ID_DOWNLOAD_FIRST);
      return;
    }
    // Cancel, or closing the question, sends nothing.
    if (answer != wxID_NO) return;
    edits.intervalConfirmed = true;
    // The same edits are sent again, now with the interval change confirmed.
    outcome = m_session.SendSettings(edits, plan, failed, after, afterRead);
  }
  switch (outcome.code) {
    case LoggerOutcome::Ok:
      // The controls show what was read back after the send, so any edit flags are cleared again.
      ShowLoggerState(after);
      ShowPicture(PictureDownloadDone);
      return;
    case LoggerOutcome::Refused:
      // The logger changed since the dialog read it, and the edits no longer fit.
      for (const Notice& notice : plan.notices) ShowMessage(Tr(notice.text), Tr(notice.caption));
      ShowPicture(PictureUsbConnected);
      return;
    case LoggerOutcome::BusyElsewhere:
    case LoggerOutcome::BusyHere:
      ShowBusy(outcome);
      // Only BusyHere adds this second message; for BusyElsewhere, ShowBusy has already named the
      // holder.
      if (outcome.code == LoggerOutcome::BusyHere)
        ShowMessage(Tr("Der Logger ist gerade mit einem anderen Vorgang beschäftigt"),
                    Tr(settings_text::SEND_FAILED_CAPTION));
      return;
    default:
      break;
  }
  // The first failure stopped the rest; the dialog shows what the logger really holds.
  if (afterRead) {
    ShowLoggerState(after);
    ShowPicture(PictureUsbConnected);
  } else {
    m_loaded = false;
    ShowPicture(PictureUsbMissing);
    DisableLoggerControls();
  }
  // When the plan lists no steps, only the step that failed is reported.
  std::vector<SettingsStep> steps = plan.steps.empty() ? std::vector<SettingsStep>{failed} : plan.steps;
  wxMessageBox(Utf8(PartialSendText(steps, failed, afterRead)), Tr(settings_text::SEND_FAILED_CAPTION),
               wxOK | wxICON_ERROR, this);
}
