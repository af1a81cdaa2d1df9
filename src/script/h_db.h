#pragma once
// Binding unit h_db: the general data-access layer for scripts (databases, data sets, data sources, fields)
// and the field-type constants. Windows only.

// Registers the unit's natives and constants; a second call fails as a duplicate registration.
void RegisterDbNatives();
