#pragma once

#include <QTabWidget>
#include <array>

#include "ZEVUtility/app/property_page.h"

namespace zev::utility {

class EEPROMOperations;
class EDIDOperations;
class DRAMOperations;
class AudioOperations;

// The property sheet (internal title "ZEV Application"): the four pages in tab order
// EEPROM, Display, DRAM, Audio. It owns the page objects for the main window's
// lifetime, creates the EEPROM page with itself and every other page when its tab is
// first shown, and reports each tab change to the shell (ActivePage, the page's
// activation, the audio mute register).
class CZEVPropSheet final : public QTabWidget {
 public:
  CZEVPropSheet(UtilityShell& shell, QWidget* parent);

  PropertyPage* page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  EEPROMOperations* eepromPage() const;
  EDIDOperations* displayPage() const;
  DRAMOperations* dramPage() const;
  AudioOperations* audioPage() const;

  // The main window was restored or maximised: each created page hears of it.
  void NotifyWindowRestored();

 private:
  void PageChanged(int index);

  UtilityShell& shell_;
  std::array<PropertyPage*, 4> pages_{};
};

}  // namespace zev::utility
