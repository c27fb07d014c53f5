/*
 * Writes the value through Qt's property system; a null box is ignored.
 */
#include "ui-kit/NumberBoxSupport.h"

#include <QVariant>

namespace rz::kit {

void NumberBoxSupport::setValue(QObject* box, int value) const {
    if (box) box->setProperty("value", value);
}

}  // namespace rz::kit
