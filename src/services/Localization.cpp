/*
 * Puts the marked key straight into the field, ignoring line limit, case mode and centring.
 */
#include "services/Localization.h"

#include <string>

namespace services {

void LocalizationAbsent::locText(rt::TextField& tf, std::string_view dicKey, int, bool, std::string_view, bool) {
  tf.setText("!!!" + std::string(dicKey) + "!!!");
}

}  // namespace services
