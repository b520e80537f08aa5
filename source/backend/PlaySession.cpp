/*
 * Gives the shared song-session values their storage and starting state: outside story mode,
 * difficulty 1, no deaths, start time 0.
 */
#include "source/backend/PlaySession.h"

namespace game {

bool PlaySession::isStoryMode = false;
int32_t PlaySession::storyDifficulty = 1;
bool PlaySession::changedDifficulty = false;
bool PlaySession::chartingMode = false;
bool PlaySession::seenCutscene = false;
int32_t PlaySession::deathCounter = 0;
double PlaySession::startOnTime = 0;

}  // namespace game
