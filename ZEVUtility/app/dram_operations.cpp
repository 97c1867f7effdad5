/*
 * Builds the DRAM check page and drives one check at a time. Create lays out the radio groups,
 * mode boxes, buttons and status area, subscribes to device events and starts the check worker.
 * OnStart claims the shared busy flag and hands a plan to the worker, while one timer polls the
 * worker's progress every 100 ms and another counts the full-check estimate down each second. The
 * worker answers through ShowOutcome and EnableControls. Two hidden edits hold the checked-memory
 * text and the history of results, newest first.
 */
#include "ZEVUtility/app/dram_operations.h"

#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>

#include "ZEVUtility/app/dialog_layout.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/rules/dram_page_texts.h"

namespace zev::utility {
namespace {

constexpr int kProgressPeriodMs = 100;
constexpr int kCountdownPeriodMs = 1000;

// Cyan leaves the switch, and so does any value the cases do not list, so both map to the cyan
// lamp.
LampColour LampOf(IndicatorLight light) {
  switch (light) {
    case IndicatorLight::Yellow:
      return LampColour::Yellow;
    case IndicatorLight::Green:
      return LampColour::Green;
    case IndicatorLight::Red:
      return LampColour::Red;
    case IndicatorLight::Cyan:
      break;
  }
  return LampColour::Cyan;
}

// Group boxes get no id; each one is made before the controls placed on it, so those controls lie
// on top of it.
QGroupBox* Group(const QString& caption, QWidget* page, const DialogUnits& units, int x, int y, int w, int h) {
  auto* group = new QGroupBox(caption, page);
  Place(group, units, x, y, w, h);
  Identify(group, 0, caption);
  return group;
}

// Makes any control whose constructor takes a caption and a parent, places it in dialog units and
// uses the caption as its screen-reader name.
template <typename Control>
Control* Make(const QString& caption, int id, QWidget* page, const DialogUnits& units, int x, int y, int w, int h) {
  auto* control = new Control(caption, page);
  Place(control, units, x, y, w, h);
  Identify(control, id, caption);
  return control;
}

}  // namespace

DRAMOperations::~DRAMOperations() {
  // The page subscribes only in Create, so a page that was never shown has nothing to undo here.
  if (subscribed_) shell().deviceEvents().Unsubscribe(*this);
  // The worker's destruction ends a running check at its next word and waits for it.
  worker_.reset();
}

void DRAMOperations::Create() {
  const DialogUnits& u = units();

  Group(QStringLiteral("Frequency"), this, u, 15, 12, 245, 88);
  frequencyGroup_ = new QButtonGroup(this);
  // The {x, y} places of the four radios: three down the left column and the fourth at the top of
  // a second column. The ODT group reuses them 260 units to the right, so x = 30 becomes 290.
  const int frequencyPlaces[4][2] = {{30, 32}, {30, 52}, {30, 72}, {140, 32}};
  for (int position = 0; position < 4; ++position) {
    const DramRadio& radio = DramFrequencyRadios()[static_cast<size_t>(position)];
    auto* button = Make<QRadioButton>(ToQString(radio.caption), radio.id, this, u, frequencyPlaces[position][0],
                                      frequencyPlaces[position][1], 100, 12);
    // The button's id in the group is its position, and ChosenFrequency casts that id back to
    // DramFrequency, so the order of DramFrequencyRadios has to follow that enum.
    frequencyGroup_->addButton(button, position);
  }
  Group(QStringLiteral("ODT Value"), this, u, 275, 12, 245, 88);
  odtGroup_ = new QButtonGroup(this);
  for (int position = 0; position < 4; ++position) {
    const DramRadio& radio = DramOdtRadios()[static_cast<size_t>(position)];
    auto* button = Make<QRadioButton>(ToQString(radio.caption), radio.id, this, u, frequencyPlaces[position][0] + 260,
                                      frequencyPlaces[position][1], 100, 12);
    odtGroup_->addButton(button, position);
    // The ODT choices stay disabled until Advanced Mode is ticked.
    button->setEnabled(false);
  }
  // Both groups start on All, which needs All to be one of the ids 0 to 3 given above.
  frequencyGroup_->button(static_cast<int>(DramFrequency::All))->setChecked(true);
  odtGroup_->button(static_cast<int>(DramOdt::All))->setChecked(true);

  Group(QStringLiteral("Mode"), this, u, 15, 108, 245, 62);
  fullMode_ = Make<QCheckBox>(QStringLiteral("Full Memory Check"), 1099, this, u, 30, 125, 150, 12);
  advancedMode_ = Make<QCheckBox>(QStringLiteral("Advanced Mode"), 1098, this, u, 30, 145, 150, 12);

  Group(QStringLiteral("Control"), this, u, 275, 108, 245, 62);
  start_ = Make<QPushButton>(QStringLiteral("Start RAM Check  Operation"), 1085, this, u, 285, 125, 110, 30);
  stop_ = Make<QPushButton>(QStringLiteral("Stop RAM Check  Operation"), 1101, this, u, 402, 125, 110, 30);

  Group(QStringLiteral("Status"), this, u, 15, 178, 505, 145);
  deviceLight_ = new Lamp(LampColour::Green, this);
  Place(deviceLight_, u, 30, 195, 12, 10);
  Identify(deviceLight_, 1106, QStringLiteral("Device indicator light"));
  deviceStatus_ = Make<QLabel>(QStringLiteral("Device Status : Connected"), 1107, this, u, 50, 195, 200, 10);
  operationLight_ = new Lamp(LampColour::Yellow, this);
  Place(operationLight_, u, 30, 213, 12, 10);
  Identify(operationLight_, 1000, QStringLiteral("Operation indicator light"));
  lastStatus_ = Make<QLabel>(ToQString(kDramStatusIdle), 1105, this, u, 50, 213, 250, 10);
  memoryStatus_ = Make<QLabel>(QStringLiteral("Memory Status"), 1104, this, u, 30, 231, 300, 10);
  progress_ = new QProgressBar(this);
  Place(progress_, u, 30, 249, 475, 12);
  Identify(progress_, 1108, QStringLiteral("Memory check progress"));
  progress_->setTextVisible(false);
  estimate_ = Make<QLabel>(QStringLiteral("Static"), 1109, this, u, 30, 267, 475, 50);
  estimate_->setWordWrap(true);
  estimate_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The two text boxes are never placed; they are hidden below and only hold text.
  checkedText_ = new QTextEdit(this);
  Identify(checkedText_, 1094, QStringLiteral("Checked memory"));
  results_ = new QTextEdit(this);
  Identify(results_, 1095, QStringLiteral("Memory check results"));
  clearText_ = Make<QPushButton>(QStringLiteral("Clear Text"), 1086, this, u, 0, 0, 50, 14);
  // The page may already be shown: its new controls appear only when told to.
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) control->show();
  // The blanket show above also shows these, so they are hidden again: the text boxes and Clear
  // Text for good, and the estimate, progress bar and memory status until a check needs them.
  for (QWidget* hidden : {static_cast<QWidget*>(checkedText_), static_cast<QWidget*>(results_),
                          static_cast<QWidget*>(clearText_), static_cast<QWidget*>(estimate_),
                          static_cast<QWidget*>(progress_), static_cast<QWidget*>(memoryStatus_)}) {
    hidden->hide();
  }

  progressTimer_ = new QTimer(this);
  // The timers carry their ids as object names, as the controls do.
  progressTimer_->setObjectName(QStringLiteral("4098"));
  progressTimer_->setInterval(kProgressPeriodMs);
  countdownTimer_ = new QTimer(this);
  countdownTimer_->setObjectName(QStringLiteral("4099"));
  countdownTimer_->setInterval(kCountdownPeriodMs);

  connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
  // Stop goes straight to the worker, which exists by the time any click can arrive because Create
  // makes it at its end.
  connect(stop_, &QPushButton::clicked, this, [this] { worker_->StopCheck(); });
  connect(advancedMode_, &QCheckBox::toggled, this, [this](bool checked) { OnAdvancedMode(checked); });
  // OnStart reads full mode from this flag, not from the box.
  connect(fullMode_, &QCheckBox::toggled, this, [this](bool checked) { fullModeOn_ = checked; });
  connect(clearText_, &QPushButton::clicked, this, [this] {
    // Clearing leaves a single blank in both boxes, and later results are added in front of that
    // blank.
    history_ = u" ";
    results_->setPlainText(ToQString(history_));
    checkedText_->setPlainText(QStringLiteral(" "));
  });
  connect(progressTimer_, &QTimer::timeout, this, [this] { OnProgressTick(); });
  connect(countdownTimer_, &QTimer::timeout, this, [this] { OnCountdownTick(); });

  // Shows the device state as it stands at creation; later changes arrive through OnDeviceEvent.
  ShowDeviceStatus(shell().shared().DeviceState.load() != kNoUsableDevice);
  shell().deviceEvents().Subscribe(*this);
  subscribed_ = true;
  // The worker reaches the page through its private DramCheckPage side, and it runs the memory
  // check that was set before Create.
  worker_ = std::make_unique<DramCheckWorker>(shell(), static_cast<DramCheckPage&>(*this), memoryCheck_);
  worker_->Start();
}

DramFrequency DRAMOperations::ChosenFrequency() const {
  // checkedId() is -1 when no button is checked; the clamp turns that into the enum's value 0.
  return static_cast<DramFrequency>(std::max(0, frequencyGroup_->checkedId()));
}

DramOdt DRAMOperations::ChosenOdt() const { return static_cast<DramOdt>(std::max(0, odtGroup_->checkedId())); }

void DRAMOperations::OnAdvancedMode(bool checked) {
  for (QAbstractButton* button : odtGroup_->buttons()) button->setEnabled(checked);
  // Ticking the box resets the ODT choice to All. Unticking keeps the last choice, and ChosenOdt
  // still reads it even though the buttons are disabled.
  if (checked) odtGroup_->button(static_cast<int>(DramOdt::All))->setChecked(true);
}

void DRAMOperations::SetControlsEnabled(bool enabled) {
  // Stop is left out of this list, so it stays usable while a check runs.
  for (QWidget* control : {static_cast<QWidget*>(start_), static_cast<QWidget*>(advancedMode_),
                           static_cast<QWidget*>(fullMode_), static_cast<QWidget*>(clearText_)}) {
    control->setEnabled(enabled);
  }
}

void DRAMOperations::OnStart() {
  if (shell().exitStarted()) return;
  progress_->setValue(0);
  const DramCheckPlan plan(ChosenFrequency(), ChosenOdt(), fullModeOn_);
  // In full mode the user is first asked, with an estimate of the run time; No returns before
  // anything but the progress bar has changed.
  if (plan.fullMode()) {
    UsbTopology topology;
    // The walk is done only to learn the speed of the adapter's port, which feeds the estimate.
    shell().device().ctx().backend->WalkTopology(&topology);
    // No adapter on any port: the speed of the last walk that found one stays.
    if (!topology.adapters.empty()) portSpeed_ = topology.adapters.front().speed;
    const DramDurationEstimate estimate = EstimateFullCheck(plan.Combinations(), portSpeed_);
    const PromptAnswer answer =
        shell().prompts().Message(FullCheckQuestion(estimate), PromptIcon::Question, PromptButtons::YesNo);
    if (answer != PromptAnswer::Yes) return;
    estimate_->setText(ToQString(estimate.text));
    // With no countdown start, the time left from the last run stays as it was.
    if (estimate.countdownStart) timeLeft_ = *estimate.countdownStart;
    estimate_->show();
    countdownTimer_->start();
  }
  progressRange_ = plan.ProgressRange();
  // The range is cast to int for the bar, and OnProgressTick caps the worker's count at this same
  // range.
  progress_->setRange(0, static_cast<int>(progressRange_));

  // Controls go off before the busy check. They come back at once only if the check fails, and
  // then the full-mode countdown and estimate are undone as well; otherwise they stay off until
  // EnableControls.
  SetControlsEnabled(false);
  BusyModule& busy = shell().shared().busyModule;
  if (!busy.Check(shell().prompts())) {
    SetControlsEnabled(true);
    countdownTimer_->stop();
    estimate_->hide();
    return;
  }
  // Claimed only after Check passes; while it is held, the Audio page's timer skips its ticks.
  busy.Claim(kBusyDram);

  animationStep_ = 0;
  progressTimer_->start();
  memoryStatus_->show();
  lastStatus_->setText(ToQString(kDramStatusRunning));
  // The worker runs the plan, and the progress bar appears once the run is handed over.
  worker_->RunCheck(plan);
  progress_->show();
}

void DRAMOperations::OnProgressTick() {
  // The count is capped at the range, so a count of 130 against a range of 120 shows a full bar
  // rather than going past the maximum.
  progress_->setValue(static_cast<int>(std::min(worker_->progress().count(), progressRange_)));
  // The step rises on each 100 ms tick, starting from the 0 set in OnStart, and picks the frame
  // whose text and light animate the status.
  const DramProgressFrame frame = DramProgressFrameAt(animationStep_++);
  memoryStatus_->setText(ToQString(frame.text));
  operationLight_->SetColour(LampOf(frame.light));
  checkedText_->setPlainText(QString::fromStdString(worker_->progress().checkedText()));
}

void DRAMOperations::OnCountdownTick() {
  // Each tick takes one second off the time left, passing along the random source given by
  // SetRandomSource.
  timeLeft_ = CountDownOneSecond(timeLeft_, random_);
  estimate_->setText(ToQString(CountdownText(worker_->progress().location(), timeLeft_)));
}

// Stops both timers before anything else, so a late tick cannot write over the final state, and
// shows the bar as full whatever count was reached.
void DRAMOperations::ShowOutcome(const DramCheckReport& report) {
  progressTimer_->stop();
  countdownTimer_->stop();
  memoryStatus_->hide();
  progress_->setValue(progress_->maximum());

  const DramOutcomeDisplay display = DisplayDramOutcome(report);
  operationLight_->SetColour(LampOf(display.light));
  lastStatus_->setText(ToQString(display.status));
  // The box is answered before the result line is recorded and logged.
  shell().prompts().Message(display.box, PromptIcon::Information, PromptButtons::Ok);
  if (display.resultLine) {
    // The new line goes to the front of the history and into the hidden results box in one step,
    // and the same line is posted to the DRAM log.
    results_->setPlainText(ToQString(history_ = WithNewestResult(history_, *display.resultLine)));
    shell().log().PostLogMessage(*display.resultLine, kLogDram);
  }
  estimate_->hide();
  progress_->hide();
}

void DRAMOperations::ShowDeviceStatus(bool connected) {
  const DramDeviceStatus status = DramDeviceStatusFor(connected);
  deviceLight_->SetColour(LampOf(status.light));
  deviceStatus_->setText(ToQString(status.text));
}

// Any event other than Connected shows the device as not connected.
void DRAMOperations::OnDeviceEvent(DeviceEvent event) { ShowDeviceStatus(event == DeviceEvent::Connected); }

}  // namespace zev::utility
