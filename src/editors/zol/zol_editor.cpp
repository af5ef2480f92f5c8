// The Zol family's editor (TFormZol) and its pages, on the editor kit of
// editors/common. Its pages are not written yet; this unit gives the
// library its place between the kit and the shell.
