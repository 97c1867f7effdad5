#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <memory>

#include "ZEVUtility/app/lamp.h"
#include "ZEVUtility/app/preview_area.h"
#include "ZEVUtility/app/property_page.h"
#include "ZEVUtility/core/display_page_core.h"
#include "ZEVUtility/core/display_page_view.h"
#include "ZEVUtility/core/display_worker.h"

namespace zev::utility {

// The Display page (tab 1, dialog 131), 538 × 337 dialog units, made when its tab is
// first shown. The widgets present DisplayPageCore, which holds the page's rules and
// state; the page's worker (DisplayWorker) brings device events and redraw requests.
class EDIDOperations final : public PropertyPage, private DisplayPageView {
 public:
  explicit EDIDOperations(UtilityShell& shell);
  ~EDIDOperations() override;

  void OnActivated() override;
  void OnWindowRestored() override;

  // The page's rules and state (null before the page was created).
  DisplayPageCore* core() const { return core_.get(); }
  // A control by its id (DisplayControl); null before the page was created.
  QWidget* control(int id) const;
  PreviewArea* preview() const { return preview_; }
  QTimer* timer(int id) const;

 protected:
  void Create() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildControls();
  template <typename Widget>
  Widget* Add(Widget* widget, int id, const QString& name, int x, int y, int width, int height);
  void AddGroup(const QString& caption, int x, int y, int width, int height);
  void AddTimer(int id);

  // DisplayPageView
  void SetLamp(int lamp, bool green, std::u16string_view text) override;
  void SetEdidBox(std::u16string_view text) override;
  void SetList(int list, const std::vector<std::u16string>& entries, int selected) override;
  int SelectedIndex(int list) override;
  void SetPictureTooltip(std::u16string_view path) override;
  std::u16string BoxText(int box) override;
  void SetBoxText(int box, std::u16string_view text) override;
  bool Ticked(int checkBox) override;
  void SetTicked(int checkBox, bool ticked) override;
  void SetEnabled(int control, bool enabled) override;
  void ShowPreview(const RgbPicture& picture, bool scaled) override;
  void StartTimer(int timer) override;

  std::map<int, QWidget*> controls_;
  std::map<int, QTimer*> timers_;
  PreviewArea* preview_ = nullptr;
  std::shared_ptr<DisplayPageCore> core_;
  std::unique_ptr<DisplayWorker> worker_;
};

}  // namespace zev::utility
