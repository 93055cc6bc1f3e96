#pragma once
// The shell's way into the master-data editors: the launcher's hooks that the
// search window routes through, and the Setup entries "Tax Defaults" and
// "Job Default Sales Items".
class KVTMenu;

namespace MasterDataEditorWindows {
void Wire(KVTMenu &menu);
} // namespace MasterDataEditorWindows
