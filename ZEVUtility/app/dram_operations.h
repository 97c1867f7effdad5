#pragma once

#include "ZEVUtility/app/property_page.h"

namespace zev::utility {

// The DRAM page (tab 2, dialog 132), 535 × 333 dialog units, made when its tab is first shown.
class DRAMOperations final : public PropertyPage {
 public:
  explicit DRAMOperations(UtilityShell& shell) : PropertyPage(shell, QStringLiteral("DRAM Operations"), 535, 333) {}

 protected:
  // The page's controls, worker thread and timers are made here.
  void Create() override {}
};

}  // namespace zev::utility
