#include "PlayerWindowTestSupport.h"

namespace rz::app::test {
namespace {

}  // namespace
}  // namespace rz::app::test
