#include "app/player/IMediaControls.h"
