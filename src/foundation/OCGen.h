#pragma once
// The foundation unit OCGen: the command bus through which the environment's long-lived objects tell each
// other what happened, the hook variables through which later subsystems plug in, the services object
// with its class, verb and ActiveX registries, and the small shared routines (property copying, unit
// texts, backups and saving, names, lists and strings).
//
// This header gathers the unit's topics for code that wants the whole unit. The bus, the hook variables,
// the registries' collections and the routines over strings, streams, files and published properties are
// portable topics; the services object, the desktop and drawing helpers, the form routines, the property
// editors and the settings store are Windows only. A portable file includes the topics it needs.
#include "foundation/OCGenBus.h"
#include "foundation/OCGenFiles.h"
#include "foundation/OCGenHooks.h"
#include "foundation/OCGenLists.h"
#include "foundation/OCGenProps.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenText.h"
#include "platform/classes/Components.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/SysSave.h"

#ifdef _WIN32
#include "foundation/OCGenDesktop.h"
#include "foundation/OCGenEditors.h"
#include "foundation/OCGenForms.h"
#include "foundation/OCGenServices.h"
#include "foundation/OCGenSettings.h"
#endif
