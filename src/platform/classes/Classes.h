#pragma once
// The class library's Classes unit: lists, string lists, streams, persistent objects, collections and
// components, the form reader and writer, and the form stream converters.
#include "platform/classes/Collections.h"
#include "platform/classes/Components.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/classes/FormText.h"
