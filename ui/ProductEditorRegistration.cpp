#include "ui/product/OrlanEditor.h"

// Compiled into each plug-in binary itself (not into a static library, whose unreferenced members
// the linker drops), so every host that loads the plug-in gets the product's editor.
namespace
{
const bool productEditorRegistered = (OrlanEditor::registerAsProductEditor(), true);
} // namespace
