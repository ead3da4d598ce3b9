#pragma once
// The screens and heads-up widgets, in one include for the parts of the game that reach several:
// the four top-level screens (one per game state), the end-of-game panels, the rescue prompt, the
// ranking panel, the off-screen arrows and the messages.

#include "game/ui/ComboText.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuKillCounter.h"
#include "game/ui/MenuRank.h"
#include "game/ui/MenuUnlock.h"
#include "game/ui/MenuWaitingForPlayers.h"
#include "game/ui/MenuWin.h"
#include "game/ui/ShowMessages.h"
#include "game/ui/UIArrows.h"
#include "game/ui/UIRescue.h"
#include "game/ui/UiScorePanel.h"
