// The real forms that hold data-aware classes: the standard forms' test, built where the data units run.
#define CORVANE_DATA_FORMS
#include "platform/widgets/RealFormsTest.cpp"
