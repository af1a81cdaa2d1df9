#pragma once
// The class library's Classes unit: lists, string lists and streams.
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
