#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "ZEVUtility/app/property_page.h"
#include "ZEVUtility/rules/audio_settings.h"

namespace zev::utility {

// The Audio page (tab 3, dialog 149), 541 × 333 dialog units, made when its tab is first
// shown: HDMI brought up with the chosen audio settings, or switched off; while the page
// is shown, timer 4100 follows the I2S sampling frequency and logs its changes.
class AudioOperations final : public PropertyPage {
 public:
  explicit AudioOperations(UtilityShell& shell) : PropertyPage(shell, QStringLiteral("Audio Operations"), 541, 333) {}

  // The list choices as they stand.
  AudioSelection Selection() const;

 protected:
  void Create() override;

 private:
  void OnEnable();
  void OnDisable();
  void OnFsTick();  // timer 4100

  std::array<QComboBox*, kAudioListCount> lists_{};
  QPushButton* enable_ = nullptr;
  QPushButton* disable_ = nullptr;
  QTimer* fsTimer_ = nullptr;
};

}  // namespace zev::utility
