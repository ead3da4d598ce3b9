#pragma once
// Makes the game's reflected classes known to the content loader by name, and names the game's
// layers ("Ground", "Player", "Weapon", "Check", "Coin"; "Water" and "UI" are the engine's).
void RegisterGameTypes();
