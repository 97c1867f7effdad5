#pragma once

#include "ZEVUtility/app/property_page.h"

namespace zev::utility {

// The Display page (tab 1, dialog 131), 538 × 337 dialog units, made when its tab is first shown.
class EDIDOperations final : public PropertyPage {
 public:
  explicit EDIDOperations(UtilityShell& shell) : PropertyPage(shell, QStringLiteral("Display Operations"), 538, 337) {}

 protected:
  // The page's controls, worker thread and timers are made here.
  void Create() override {}
};

}  // namespace zev::utility
