#pragma once

// Creates the six windows in their fixed order and sets the global
// references; only the launcher is shown later, by the caller.
void CreateForms();
// Deletes them again in reverse order (for tests that build the set anew).
void DestroyForms();
