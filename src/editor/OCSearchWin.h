#pragma once
// The search unit's start-up in the program: searching asks the user through message dialogs and keeps its
// options in the settings; the global SearchOptions are made (and saved and freed at the end). Windows only.
void InitializeOCSearch();
void FinalizeOCSearch();
