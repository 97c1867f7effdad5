#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include "ZEVUtility/core/dialog_units.h"
#include "ZEVUtility/core/utility_shell.h"

namespace zev::utility {

// A page of the property sheet. The object lives as long as the main window; its
// controls, worker threads and timers are made by Create() the first time its tab
// is shown (the EEPROM page's together with the sheet). A page registers its
// threads with shell().workers() and its device-event receiver with
// shell().deviceEvents(), logs through shell().log(), asks through
// shell().prompts() (workers: WorkerPrompts) and uses shell().device() while it owns
// the device under shell().shared().busyModule.
class PropertyPage : public QWidget {
 public:
  // `widthUnits` × `heightUnits`: the page's dialog size in dialog units.
  PropertyPage(UtilityShell& shell, QString caption, int widthUnits, int heightUnits);

  const QString& caption() const { return caption_; }
  bool created() const { return created_; }
  void EnsureCreated();

  // The tab has become the shown one (after its creation).
  virtual void OnActivated() {}
  // The main window was restored or maximised.
  virtual void OnWindowRestored() {}

  QSize sizeHint() const override { return pageSize_; }

 protected:
  virtual void Create() = 0;
  UtilityShell& shell() { return shell_; }
  const DialogUnits& units() const { return units_; }

 private:
  UtilityShell& shell_;
  QString caption_;
  DialogUnits units_;
  QSize pageSize_;
  bool created_ = false;
};

}  // namespace zev::utility
