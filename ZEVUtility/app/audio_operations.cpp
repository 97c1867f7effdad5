#include "ZEVUtility/app/audio_operations.h"

#include <QGroupBox>

#include "ZEVUtility/app/dialog_layout.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/core/hdmi_audio_enable.h"
#include "device/video/hdmi/hdmi_audio.h"
#include "device/video/hdmi/hdmi_phy.h"

namespace zev::utility {
namespace {

constexpr int kFsPeriodMs = 500;

// Where each list and its group box sit, in dialog units.
struct ListPlace {
  int x, y, w, h;
  int groupX, groupY, groupW, groupH;
};
constexpr ListPlace kPlaces[kAudioListCount] = {
    {99, 41, 100, 30, 64, 20, 162, 53},    {346, 46, 100, 30, 288, 25, 192, 48},
    {97, 109, 100, 30, 63, 87, 161, 55},   {345, 111, 100, 30, 289, 90, 194, 44},
    {97, 182, 100, 30, 66, 160, 156, 55},  {345, 182, 100, 30, 292, 163, 189, 45},
};

}  // namespace

void AudioOperations::Create() {
  const DialogUnits& u = units();
  for (size_t i = 0; i < kAudioListCount; ++i) {
    const AudioListControl& control = AudioListControlOf(static_cast<AudioList>(i));
    const ListPlace& place = kPlaces[i];
    auto* group = new QGroupBox(ToQString(control.group), this);
    Place(group, u, place.groupX, place.groupY, place.groupW, place.groupH);
    Identify(group, 0, group->title());
    auto* list = new QComboBox(this);
    for (const AudioEntry& entry : control.entries) list->addItem(ToQString(entry.text));
    list->setCurrentIndex(static_cast<int>(control.initial));
    // A drop-down's height in dialog units includes its open list; the closed box is one line.
    Place(list, u, place.x, place.y, place.w, 12);
    Identify(list, control.id, group->title());
    lists_[i] = list;
  }
  auto* control = new QGroupBox(QStringLiteral("HDMI Audio Control"), this);
  Place(control, u, 57, 239, 433, 78);
  Identify(control, 0, control->title());
  enable_ = new QPushButton(QStringLiteral("Enable HDMI with new settings"), this);
  Place(enable_, u, 89, 265, 145, 30);
  Identify(enable_, 1115, enable_->text());
  enable_->setDefault(true);
  disable_ = new QPushButton(QStringLiteral("Disable HDMI"), this);
  Place(disable_, u, 301, 265, 145, 30);
  Identify(disable_, 1116, disable_->text());

  // The page is shown when it is made: its new controls appear only when told to.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();

  fsTimer_ = new QTimer(this);
  fsTimer_->setObjectName(QStringLiteral("4100"));
  fsTimer_->setInterval(kFsPeriodMs);

  connect(enable_, &QPushButton::clicked, this, [this] { OnEnable(); });
  connect(disable_, &QPushButton::clicked, this, [this] { OnDisable(); });
  connect(fsTimer_, &QTimer::timeout, this, [this] { OnFsTick(); });
}

AudioSelection AudioOperations::Selection() const {
  AudioSelection selection;
  for (size_t i = 0; i < kAudioListCount; ++i) {
    if (lists_[i] != nullptr) selection.Select(static_cast<AudioList>(i), static_cast<size_t>(lists_[i]->currentIndex()));
  }
  return selection;
}

void AudioOperations::OnEnable() {
  if (shell().exitStarted() || !shell().shared().busyModule.Check(shell().prompts())) return;
  const AudioSelection selection = Selection();
  LibContext& ctx = shell().device().ctx();
  const HdmiEnableOutcome outcome = EnableHdmiWithAudio(ctx, selection.Settings());
  for (std::u16string& line : HdmiEnableLog(outcome, selection, ctx.dwAudioFsAtSetup)) {
    shell().log().PostLogMessage(std::move(line), kLogAudio);
  }
  if (StartsFsTracking(outcome)) fsTimer_->start();
}

void AudioOperations::OnDisable() {
  if (shell().exitStarted() || !shell().shared().busyModule.Check(shell().prompts())) return;
  if (UsbDevice* dev = ConnectedDevice(shell().device().ctx()); dev != nullptr) HdmiPhyDisable(dev);
}

void AudioOperations::OnFsTick() {
  // Only while the page is shown; and never in the middle of another page's operation,
  // whose register sequences the tracking's own would cut into (the change is logged
  // at the first tick after it).
  if (shell().shared().ActivePage.load() != kAudioPage || shell().shared().busyModule.Read() != kBusyNone) return;
  LibContext& ctx = shell().device().ctx();
  UsbDevice* dev = ConnectedDevice(ctx);
  if (dev == nullptr) return;
  HdmiAudioTrackFs(dev);
  if (std::optional<std::u16string> text = TakeFsStatus(ctx.szFsStatus)) {
    shell().log().PostLogMessage(std::move(*text), kLogAudio);
  }
}

}  // namespace zev::utility
