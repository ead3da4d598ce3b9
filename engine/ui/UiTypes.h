#pragma once
// Makes the UI's reflected classes known to the content loader by name (Canvas, RectTransform,
// Image, Text, Button, Slider, JoystickControl) and registers the "Sprite" asset loader (.png).
namespace engine {
void RegisterUiTypes();
}
