/*
 * Registers the UI's component classes, the bases Graphic and UiBehaviour among them, and the
 * sprite asset loader. Content that names these types or a sprite can be loaded only after this
 * call has run.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/JoystickControl.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {

void RegisterUiTypes() {
  TypeRegistry::Register<Canvas>();
  TypeRegistry::Register<RectTransform>();
  TypeRegistry::Register<Graphic>();
  TypeRegistry::Register<UiImage>();
  TypeRegistry::Register<Text>();
  TypeRegistry::Register<UiBehaviour>();
  TypeRegistry::Register<Button>();
  TypeRegistry::Register<Slider>();
  TypeRegistry::Register<JoystickControl>();
  Sprite::RegisterAssetLoader();
}

}  // namespace engine
