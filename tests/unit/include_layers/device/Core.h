// A core header that reaches for the toolkit: the check must name it.
#include <wx/string.h>
