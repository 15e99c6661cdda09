// Ahead of the workshop's module (emcc --pre-js): the page's one way to
// the browser's storage, which the module keeps to itself.
Module['kelvorsMount'] = function (folder) {
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
};
