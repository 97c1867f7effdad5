#pragma once

#include <QFrame>
#include <QString>

namespace zev::utility {

enum class LampColour { Red, Green, Yellow, Blue, Cyan };

// A page's status lamp: a small coloured box. Its accessible description names the
// colour ("green", "red", ...) so users who cannot see it still know the state.
class Lamp final : public QFrame {
 public:
  Lamp(LampColour colour, QWidget* parent);
  void SetColour(LampColour colour);
  LampColour colour() const { return colour_; }

  static QString NameOf(LampColour colour);

 private:
  LampColour colour_;
};

}  // namespace zev::utility
