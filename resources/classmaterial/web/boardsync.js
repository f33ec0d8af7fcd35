// Keeps a board page in step with the class through the client's bridge: the page's
// state is a set of text values under text keys.  The page calls BoardSync.start with
// what to do when the class changes a value (apply), takes one back (remove) or hands
// the whole state over (reset, then apply for each value); it reports its own changes
// with BoardSync.update and BoardSync.remove.  Without a client (a plain browser) the
// page works alone.
(function () {
  let bridge = null;
  let page = null;

  function textOf(value) {
    return typeof value === 'string' ? value : '';
  }

  window.SyncController = {
    syncInit(state) {
      if (!page || state === null || typeof state !== 'object' || Array.isArray(state))
        return;
      page.reset();
      for (const key of Object.keys(state))
        page.apply(key, textOf(state[key]));
    },
    onSyncChildUpdate(change) {
      if (page && change && typeof change.key === 'string')
        page.apply(change.key, textOf(change.value));
    },
    onSyncChildRemove(change) {
      if (page && change && typeof change.key === 'string')
        page.remove(change.key);
    }
  };

  window.BoardSync = {
    start(handlers) {
      page = handlers;
      window.addEventListener('load', function () {
        if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined')
          return;
        new QWebChannel(qt.webChannelTransport, function (channel) {
          bridge = channel.objects.bridge;
          bridge.syncReady();
        });
      });
    },
    update(key, value) {
      if (bridge)
        bridge.syncUpdateChild({ key: key, value: value });
    },
    remove(key) {
      if (bridge)
        bridge.syncRemoveChild({ key: key });
    }
  };
})();
