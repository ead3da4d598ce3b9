#include "TweenTestComponents.h"

namespace test {

ENGINE_REFLECT(Lamp) {}

}  // namespace test
