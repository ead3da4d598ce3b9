#pragma once
// Makes the game's reflected classes known to the content loader by name.
void RegisterGameTypes();
