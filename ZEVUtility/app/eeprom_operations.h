#pragma once

#include "ZEVUtility/app/property_page.h"

namespace zev::utility {

// The EEPROM page (tab 0, dialog 130, 520 × 330 dialog units). It owns the
// utility's connection: its creation, together with the sheet, opens it.
class EEPROMOperations final : public PropertyPage {
 public:
  explicit EEPROMOperations(UtilityShell& shell) : PropertyPage(shell, QStringLiteral("EEPROM Operations"), 520, 330) {}

 protected:
  void Create() override;
};

}  // namespace zev::utility
