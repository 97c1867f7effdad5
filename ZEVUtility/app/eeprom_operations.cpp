/*
 * Runs the EEPROM page: it builds the controls in dialog units, opens the adapter when the page is
 * created, and shows the identity, port and lamps. Start checks the busy module, reopens the
 * device if it does not answer, and asks the operation's confirmations. It then posts a RunCommand
 * to a worker thread, or hands over to EepromProduction. On the worker, RunEepromOperation talks
 * to the page through WorkerHost, which hands dialogs to the user-interface thread. The result
 * comes back to OperationDone on that thread, which resets the busy display and releases the busy
 * module. The page shares busyModule and DeviceState with the rest of the shell through
 * shell().shared().
 */
#include "ZEVUtility/app/eeprom_operations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "ZEVUtility/app/dialog_layout.h"
#include "ZEVUtility/app/eeprom_byte_edit.h"
#include "ZEVUtility/app/eeprom_production.h"
#include "ZEVUtility/app/lamp.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/core/start_folder.h"
#include "ZEVUtility/rules/eeprom_operation_texts.h"
#include "ZEVUtility/rules/eeprom_page_texts.h"
#include "ZEVUtility/rules/target_file_name.h"
#include "ZEVUtility/rules/usb_port_text.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/chip/device_open.h"
#include "device/chip/hw_init.h"
#include "device/eeprom/eeprom_size.h"
#include "device/usb/connection.h"
#include "device/usb/usb_standard_requests.h"

namespace zev::utility {
namespace {

// Description and pattern are separated by bars, and the list ends with a double bar.
constexpr char16_t kBinFilesFilter[] = u"Bin Files (*.bin)|*.bin||";
// The busy blink interval: each tick swaps Blue and Cyan, so one full cycle takes 400 ms.
constexpr int kBusyTickMs = 200;
constexpr int kRecoveredTickMs = 500;

QString Q(std::u16string_view text) { return ToQString(text); }

}  // namespace

// The operation's side of the page, on the worker thread: texts go in front of the
// status text and to the log at once; dialogs are handed to the user-interface
// thread and waited for ("DialogRequest"). A stop request (quit, close request) ends
// the wait as "Cancel", so the program never waits for a dialog nobody answers.
class EEPROMOperations::WorkerHost final : public EepromOperationHost {
 public:
  WorkerHost(EEPROMOperations& page, WorkerStop& stop) : page_(page), stop_(stop) {}

  // Runs on the worker thread; the status goes in front of the page's status text and the log text
  // is posted under the EEPROM category.
  void Report(std::u16string_view status, std::u16string_view log) override {
    page_.statusText_.Prepend(status);
    page_.shell().log().PostLogMessage(std::u16string(log), kLogEeprom);
  }
  // Call runs ByteEditRequest on the user-interface thread. An empty outer optional (the wait
  // ended by the stop token) becomes nullopt, the same as Cancel.
  std::optional<ByteEntry> AskByteEntry() override {
    EEPROMOperations* page = &page_;
    return page_.shell()
        .ui()
        .Call<std::optional<ByteEntry>>([page] { return page->ByteEditRequest(); }, stop_.Token())
        .value_or(std::nullopt);
  }
  std::optional<std::u16string> AskImageFile() override {
    EEPROMOperations* page = &page_;
    return page_.shell()
        .ui()
        .Call<std::optional<std::u16string>>([page] { return page->ImageFileRequest(); }, stop_.Token())
        .value_or(std::nullopt);
  }
  // The message is shown on the user-interface thread, and the worker waits until it is dismissed
  // or a stop is requested.
  void FileTooBig() override {
    Prompts& prompts = page_.shell().prompts();
    page_.shell().ui().RunAndWait(
        [&prompts] { prompts.Message(kFileBiggerThanEepromBox, PromptIcon::Information, PromptButtons::Ok); },
        stop_.Token());
  }

 private:
  EEPROMOperations& page_;
  WorkerStop& stop_;
};

EEPROMOperations::EEPROMOperations(UtilityShell& shell)
    : PropertyPage(shell, QStringLiteral("EEPROM Operations"), 520, 330) {}

EEPROMOperations::~EEPROMOperations() {
  production_.reset();  // its threads end before the windows they report to
  worker_.reset();      // stopped and joined by its own destructor, before the state it uses
}

void EEPROMOperations::BuildControls() {
  const DialogUnits& u = units();
  // Helper: every label is placed in dialog units and given its id, with its own text as the
  // accessible name.
  auto label = [&](int id, const char16_t* text, int x, int y, int w, int h) {
    auto* widget = new QLabel(Q(text), this);
    Place(widget, u, x, y, w, h);
    Identify(widget, id, widget->text());
    return widget;
  };
  auto group = [&](int id, const char16_t* text, int x, int y, int w, int h) {
    auto* widget = new QGroupBox(Q(text), this);
    Place(widget, u, x, y, w, h);
    Identify(widget, id, widget->title());
    // Lowered so the frame stays beneath its sibling controls instead of covering them.
    widget->lower();
    return widget;
  };
  auto lamp = [&](int id, LampColour colour, int x, int y, const char16_t* name) {
    auto* widget = new Lamp(colour, this);
    Place(widget, u, x, y, 20, 14);
    Identify(widget, id, Q(name));
    return widget;
  };

  group(1001, u"EEPROM Operation", 28, 10, 189, 105);
  const int radioY[] = {28, 44, 60, 76, 92};
  const int radioW[] = {90, 139, 79, 129, 101};
  // One radio button per operation, with ids counting up from 1003; the third operation (i = 2)
  // gets 1005.
  for (uint32_t i = 0; i < kEepromOperationCount; ++i) {
    operations_[i] = new QRadioButton(Q(kEepromOperations[i].name), this);
    Place(operations_[i], u, 41, radioY[i], radioW[i], 10);
    Identify(operations_[i], 1003 + static_cast<int>(i), operations_[i]->text());
    connect(operations_[i], &QRadioButton::clicked, this, [this] { SelectOperation(); });
  }
  // Matches the description label below, which starts with the first operation's text.
  operations_[0]->setChecked(true);

  group(1002, u"EEPROM Control", 233, 10, 252, 97);
  start_ = new QPushButton(QStringLiteral("Start Operation"), this);
  Place(start_, u, 287, 41, 150, 30);
  Identify(start_, 1008, start_->text());
  connect(start_, &QPushButton::clicked, this, [this] { StartOperation(); });
  applicationLamp_ = lamp(1011, LampColour::Green, 247, 87, u"Application status lamp");
  applicationStatus_ = label(1016, kApplicationStatusInitial.data(), 276, 89, 99, 8);

  group(1012, u"Status", 233, 116, 251, 195);
  deviceId_ = label(1019, u"DevVidPid", 244, 132, 153, 8);
  deviceName_ = label(1020, u"Device Type", 244, 150, 117, 8);
  operationLamp_ = lamp(1015, LampColour::Yellow, 244, 169, u"Last operation lamp");
  lastOperation_ = label(1025, u"Current Status", 273, 171, 102, 8);
  // Beyond the dialog's own controls: the adapter's port and its speed.
  port_ = label(1190, u"USB port", 244, 190, 230, 8);

  group(1014, u"Operation Description", 28, 119, 189, 53);
  description_ = label(1029, kEepromOperations[0].description.data(), 38, 133, 171, 32);
  description_->setWordWrap(true);
  // Kept as a member because SelectOperation retitles it for each operation.
  supplementGroup_ = group(1013, u"Supplement Information", 29, 176, 188, 136);
  supplement_ = label(1028, u"N/A", 40, 189, 170, 30);
  supplement_->setWordWrap(true);

  // The target-file controls sit in the same area as the serial controls below; SelectOperation
  // shows or hides each set from the operation's texts.
  auto* fileLabel = label(1034, u"Target File Name", 40, 192, 55, 8);
  targetFileName_ = new QLineEdit(this);
  Place(targetFileName_, u, 40, 204, 82, 16);
  Identify(targetFileName_, 1076, fileLabel->text());
  auto* pathLabel = label(1063, u"Target File Path", 41, 231, 79, 8);
  browse_ = new QPushButton(QStringLiteral("Browse"), this);
  Place(browse_, u, 40, 242, 80, 18);
  Identify(browse_, 1078, browse_->text());
  connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
  targetFileControls_ = {fileLabel, targetFileName_, pathLabel, browse_};

  autoIncrement_ = new QCheckBox(QStringLiteral("Auto Increment Serial Number"), this);
  Place(autoIncrement_, u, 39, 226, 112, 10);
  Identify(autoIncrement_, 1024, autoIncrement_->text());
  connect(autoIncrement_, &QCheckBox::toggled, this, [this] { UpdateSerialControls(); });
  auto* currentLabel = label(1027, u"Current Serial Number:", 39, 243, 74, 8);
  currentSerial_ = new QLineEdit(this);
  Place(currentSerial_, u, 39, 253, 82, 14);
  Identify(currentSerial_, 1021, currentLabel->text());
  auto* maximumLabel = label(1026, u"Maximum Serial Number:", 39, 280, 79, 8);
  maximumSerial_ = new QLineEdit(this);
  Place(maximumSerial_, u, 39, 291, 82, 14);
  Identify(maximumSerial_, 1022, maximumLabel->text());
  auto* incrementLabel = label(1032, u"Incremented By:", 150, 243, 54, 8);
  increment_ = new QComboBox(this);
  Place(increment_, u, 149, 254, 48, 14);
  Identify(increment_, 1023, incrementLabel->text());
  // serialControls_ includes the check box, for showing and hiding. serialEditables_ leaves it
  // out, so UpdateSerialControls can enable the rest by the tick without disabling the box that
  // controls them.
  serialControls_ = {autoIncrement_, currentLabel, currentSerial_, maximumLabel, maximumSerial_, incrementLabel,
                     increment_};
  serialEditables_ = {currentLabel, currentSerial_, maximumLabel, maximumSerial_, incrementLabel, increment_};

  busyLine_ = label(1030, u"Static", 31, 315, 156, 8);

  // One timer drives both the blink and the busy line; its interval is set where it is started
  // (200 ms busy, 500 ms after a recovery).
  timer4097_ = new QTimer(this);
  timer4097_->setObjectName(QStringLiteral("4097"));
  connect(timer4097_, &QTimer::timeout, this, [this] { TimerTick(); });
}

void EEPROMOperations::Create() {
  BuildControls();
  // 1, 2: the application lamp, the busy line, every operation's extra controls hidden.
  applicationLamp_->SetColour(LampColour::Green);
  SetText(busyLine_, kIdleBusyLine);
  for (QWidget* widget : targetFileControls_) widget->hide();
  for (QWidget* widget : serialControls_) widget->hide();
  // 4, 5, 6.
  targetFolder_ = FromUtf8(ReadCurrentFolder());
  // The choices are 1 to 10; index 0 selects an increment of 1.
  for (int i = 1; i <= 10; ++i) increment_->addItem(QString::number(i));
  increment_->setCurrentIndex(0);
  operationLamp_->SetColour(LampColour::Yellow);
  SetText(lastOperation_, kLastOperationNone);
  UpdateSerialControls();

  // 7 to 11: the connection, the identity, the bring-up, the EEPROM's size.
  const UtilityDevice::StartResult started = shell().device().OpenAtStart(shell().shared());
  switch (started) {
    case UtilityDevice::StartResult::NoDevice:
      ShowNoDevice(kDeviceNameNoDevice, kDeviceIdNoDeviceAtCreation);
      break;
    case UtilityDevice::StartResult::NotAnswering:
      ShowNoDevice(kDeviceNameNotAnswering, kDeviceIdNoDeviceAtCreation);
      break;
    case UtilityDevice::StartResult::BringUpFailed:
    case UtilityDevice::StartResult::Ready: {
      ShowIdentity(IdentityMoment::kCreation);
      SetApplicationReady(started == UtilityDevice::StartResult::Ready);
      const uint32_t size = LanGetE2pSize2(ConnectedDevice(shell().device().ctx()));
      // A failed size read is stored as 0, which goes to the worker in the command's settings.
      knownEepromSize_ = size == kEepromSizeFailed ? 0 : size;
      break;
    }
  }

  // 12: the worker.
  worker_ = std::make_unique<WorkerThread<RunCommand>>(
      "EepromWorkerThread", [this](RunCommand& command, WorkerStop& stop) { RunOnWorker(command, stop); });
  shell().workers().Add(*worker_);
  worker_->Start();

  // Created after the worker, and destroyed before it in the destructor.
  production_ = std::make_unique<EepromProduction>(*this, shell());
}

void EEPROMOperations::ShowNoDevice(std::u16string_view nameLabel, std::u16string_view idLabel) {
  SetText(deviceName_, nameLabel);
  SetApplicationReady(false);
  SetText(deviceId_, idLabel);
  // Marks the adapter unusable for the rest of the shell, then refreshes the port label.
  shell().shared().DeviceState = kNoUsableDevice;
  ShowPort();
}

void EEPROMOperations::ShowPort() {
  UsbTopology topology;
  // A failed walk still yields an empty topology, so the port label always gets a text.
  if (!shell().device().ctx().backend->WalkTopology(&topology)) topology = UsbTopology{};
  SetText(port_, UsbPortStatusText(topology));
}

void EEPROMOperations::ShowIdentity(IdentityMoment moment) {
  ShowPort();
  UsbDevice* dev = ConnectedDevice(shell().device().ctx());
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  // A zero return means success; only then is DeviceState set usable. Otherwise the "unknown" text
  // depends on when the identity is read.
  if (UsbGetVidPid(dev, &vendorId, &productId) == 0) {
    SetText(deviceId_, DeviceIdLabel(vendorId, productId));
    deviceTag_ = DeviceTag(vendorId, productId);
    shell().shared().DeviceState = kDeviceUsable;
  } else {
    const std::u16string_view unknown = moment == IdentityMoment::kCreation ? kUnknownDeviceAtCreation : kUnknownDevice;
    SetText(deviceId_, unknown);
    deviceTag_ = unknown;
  }
  std::u16string name;
  if (UsbGetDeviceName(dev, &name) == 0) {
    SetText(deviceName_, DeviceNameLabel(name, std::nullopt));
    return;
  }
  SetText(deviceName_, kDeviceNameNoString);
  // A creation-time read adds no note; start and arrival each prepend their own.
  if (moment == IdentityMoment::kStartOperation) statusText_.Prepend(kNoStringNoteAtStart);
  if (moment == IdentityMoment::kArrival) statusText_.Prepend(kNoStringNoteOnArrival);
}

void EEPROMOperations::OnDeviceArrived() {
  ShowIdentity(IdentityMoment::kArrival);
  // The size is read again on each arrival; a failed read stores 0.
  const uint32_t size = LanGetE2pSize2(ConnectedDevice(shell().device().ctx()));
  knownEepromSize_ = size == kEepromSizeFailed ? 0 : size;
}

// Returns the index of the first checked button, or 0 if none is checked.
int EEPROMOperations::CheckedOperation() const {
  for (uint32_t i = 0; i < kEepromOperationCount; ++i) {
    if (operations_[i]->isChecked()) return static_cast<int>(i);
  }
  return 0;
}

void EEPROMOperations::SelectOperation() {
  const EepromOperationTexts& texts = kEepromOperations[static_cast<size_t>(CheckedOperation())];
  SetText(description_, texts.description);
  supplementGroup_->setTitle(Q(texts.groupCaption));
  supplementGroup_->setAccessibleName(supplementGroup_->title());
  supplement_->setVisible(!texts.supplement.empty());
  SetText(supplement_, texts.supplement);
  for (QWidget* widget : targetFileControls_) widget->setVisible(texts.showsTargetFile);
  // The default name is written on each such selection, replacing whatever was typed.
  if (texts.showsTargetFile) targetFileName_->setText(Q(kDefaultTargetFileName));
  for (QWidget* widget : serialControls_) widget->setVisible(texts.showsSerialControls);
}

void EEPROMOperations::UpdateSerialControls() {
  for (QWidget* widget : serialEditables_) widget->setEnabled(autoIncrement_->isChecked());
}

void EEPROMOperations::SetText(QLabel* label, std::u16string_view text) {
  label->setText(Q(text));
  label->setAccessibleName(label->text());
}

void EEPROMOperations::SetApplicationReady(bool ready) {
  SetText(applicationStatus_, ready ? kApplicationReady : kApplicationNotReady);
  applicationLamp_->SetColour(ready ? LampColour::Green : LampColour::Red);
}

void EEPROMOperations::SetLastOperation(OperationResult result) {
  // When no text exists for the result, the label and the lamp are left as they were. Otherwise
  // Passed is green, Failed red, and any other result cyan.
  const std::optional<std::u16string_view> text = LastOperationStatusText(static_cast<uint32_t>(result));
  if (!text) return;
  SetText(lastOperation_, *text);
  operationLamp_->SetColour(result == OperationResult::kPassed   ? LampColour::Green
                            : result == OperationResult::kFailed ? LampColour::Red
                                                                 : LampColour::Cyan);
}

// The probe failed: close and open again. False (with the labels saying why and
// BusyModule released) when the adapter is still not usable.
bool EEPROMOperations::RecoverDevice() {
  LibContext& ctx = shell().device().ctx();
  // A probe returning 0 means the device answers, and nothing is reopened.
  if (LibProbeDevice(ctx) == 0) return true;
  LibCloseConnection(ctx);
  const bool opened = LibOpenConnection(ctx) == 0;
  // Two failures: if the open fails, the page shows "no device" and a note; if it opens but the
  // probe still fails, it shows "not answering".
  if (!opened || LibProbeDevice(ctx) != 0) {
    if (!opened) statusText_.Prepend(kNoDeviceFoundText);
    SetLastOperation(OperationResult::kFailed);
    ShowNoDevice(opened ? kDeviceNameNotAnswering : kDeviceNameNoDevice, kDeviceIdNoDevice);
    timer4097_->stop();
    // Releases the claim StartOperation made just before calling here; otherwise the page would
    // stay busy.
    shell().shared().busyModule.Release();
    return false;
  }
  ShowIdentity(IdentityMoment::kStartOperation);
  statusText_.Prepend(DeviceConnectedText(deviceTag_));
  SetApplicationReady(true);
  // Started before the hardware init; a failed init stops it again.
  timer4097_->start(kRecoveredTickMs);
  if (!GfxHwInit(ConnectedDevice(ctx))) {
    statusText_.Prepend(kHardwareInitFailedText);
    SetApplicationReady(false);
    SetText(lastOperation_, *LastOperationStatusText(1));
    timer4097_->stop();
    shell().shared().DeviceState = kNoUsableDevice;
    shell().shared().busyModule.Release();
    return false;
  }
  return true;
}

void EEPROMOperations::StartOperation() {
  if (shell().exitStarted()) return;
  BusyModule& busy = shell().shared().busyModule;
  Prompts& prompts = shell().prompts();
  // Check shows its own prompt when another module holds the busy claim.
  if (!busy.Check(prompts)) return;
  busy.Claim(kBusyEeprom);
  if (!RecoverDevice()) return;

  const int operation = CheckedOperation();
  // The command carries &tag_, which RunOnWorker compares with kCommandTag before running
  // anything.
  RunCommand command{&tag_, static_cast<uint32_t>(operation), {}};
  command.settings.knownEepromSize = knownEepromSize_;
  auto cancelled = [&] {
    SetLastOperation(OperationResult::kCancelled);
    busy.Release();
  };
  if (operation == static_cast<int>(EepromOperation::kSave)) {
    const std::optional<std::u16string> name = TargetFileNameFor(ToU16(targetFileName_->text()));
    if (!name) {
      prompts.Message(kInvalidFileNameText, PromptIcon::Information, PromptButtons::Ok);
      busy.Release();
      return;
    }
    command.settings.targetPath = TargetFilePath(targetFolder_, *name);
    std::error_code error;
    // The error_code overload makes a filesystem error count as "does not exist", so no overwrite
    // question is asked then.
    if (std::filesystem::exists(std::filesystem::path(ToUtf8(command.settings.targetPath)), error) &&
        prompts.Message(OverwriteQuestion(*name, targetFolder_), PromptIcon::Information, PromptButtons::OkCancel) ==
            PromptAnswer::Cancel) {
      busy.Release();
      return;
    }
  }
  // Production runs only for "write file" with auto increment ticked and a startProduction
  // callback set.
  const bool production = operation == static_cast<int>(EepromOperation::kWriteFile) &&
                          autoIncrement_->isChecked() && startProduction;
  // The warning is asked only when auto increment is not ticked.
  if (operation == static_cast<int>(EepromOperation::kWriteFile) && !autoIncrement_->isChecked() &&
      prompts.Message(kWriteFileWarning, PromptIcon::Information, PromptButtons::OkCancel) == PromptAnswer::Cancel) {
    return cancelled();
  }
  if (operation == static_cast<int>(EepromOperation::kErase) &&
      prompts.Message(kEraseQuestion, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No) {
    return cancelled();
  }
  if (production) {
    if (!startProduction()) return;
  } else {
    worker_->Post(std::move(command));
  }
  // When startProduction returns false, the page returns above without showing busy.
  ShowBusy();
}

void EEPROMOperations::ShowBusy() {
  busy_ = true;
  // Busy mode runs the timer at 200 ms; OperationDone stops it.
  timer4097_->start(kBusyTickMs);
  operationLamp_->SetColour(LampColour::Blue);
  start_->setEnabled(false);
  autoIncrement_->setEnabled(false);
  // Reapplies the tick to the serial editables after the buttons are disabled.
  UpdateSerialControls();
}

void EEPROMOperations::TimerTick() {
  if (busy_) {
    blinkBlue_ = !blinkBlue_;
    operationLamp_->SetColour(blinkBlue_ ? LampColour::Cyan : LampColour::Blue);
    SetText(applicationStatus_, kApplicationBusy);
  }
  // busyTick_ counts ticks for BusyLine; OperationDone resets it to 0.
  SetText(busyLine_, BusyLine(busy_, busyTick_++));
}

void EEPROMOperations::OperationDone(OperationResult result) {
  SetLastOperation(result);
  // This text is replaced at the end by the result of a fresh probe.
  SetText(applicationStatus_, kApplicationReady);
  timer4097_->stop();
  SetText(busyLine_, kIdleBusyLine);
  busy_ = false;
  busyTick_ = 0;
  autoIncrement_->setEnabled(true);
  start_->setEnabled(true);
  // Released before the probe so a new operation can be claimed.
  shell().shared().busyModule.Release();
  UpdateSerialControls();
  SetText(applicationStatus_,
          LibProbeDevice(shell().device().ctx()) == 0 ? kApplicationReady : kApplicationNotReady);
}

void EEPROMOperations::RunOnWorker(RunCommand& command, WorkerStop& stop) {
  // Drops a command with a missing or wrong tag, or an operation index at or past
  // kEepromOperationCount.
  if (command.tag == nullptr || *command.tag != kCommandTag || command.operation >= kEepromOperationCount) return;
  WorkerHost host(*this, stop);
  const OperationResult result = RunEepromOperation(ConnectedDevice(shell().device().ctx()),
                                                    static_cast<EepromOperation>(command.operation),
                                                    command.settings, host, stop);
  // OperationDone runs on the user-interface thread; a stop request ends the wait.
  shell().ui().RunAndWait([this, result] { OperationDone(result); }, stop.Token());
}

std::optional<ByteEntry> EEPROMOperations::ByteEditRequest() {
  // The dialog is parented to the page's window and runs modally on the user-interface thread.
  ZEVEepromByteEdit dialog(shell().prompts(), window());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const ByteEntry entry = dialog.entry();
  // After OK, some entries need a second confirmation; anything but Yes gives nullopt, the same as
  // Cancel.
  if (const std::optional<std::u16string_view> question = QuestionBeforeByteWrite(entry)) {
    if (shell().prompts().Message(*question, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes) {
      return std::nullopt;
    }
  }
  return entry;
}

std::optional<std::u16string> EEPROMOperations::ImageFileRequest() {
  // In production mode the image file comes from the production callback, with no file dialog.
  if (autoIncrement_->isChecked() && productionImageFile) return productionImageFile();
  FileDialogOptions options;
  options.filter = kBinFilesFilter;
  const FileChoice choice = shell().prompts().OpenFile(options);
  if (choice.answer != PromptAnswer::Ok) return std::nullopt;
  return choice.path;
}

void EEPROMOperations::Browse() {
  FileDialogOptions options;
  options.filter = kBinFilesFilter;
  options.defaultExtension = std::u16string(kBinExtension);
  options.proposedName = ToU16(targetFileName_->text());
  options.folder = targetFolder_;
  const FileChoice choice = shell().prompts().SaveFile(options);
  if (choice.answer != PromptAnswer::Ok) {
    // On Cancel the target folder is read again from the stored current folder.
    targetFolder_ = FromUtf8(ReadCurrentFolder());
    return;
  }
  const ChosenTargetFile chosen = SplitChosenPath(choice.path);
  targetFileName_->setText(Q(chosen.fileName));
  targetFolder_ = chosen.folder;
  // Choosing a file starts the operation at once with the new name and folder.
  StartOperation();
}

}  // namespace zev::utility
