#pragma once

#include "BaseWidgets/dwebviewbackend.h"

// Makes the DWebEngineView of each DWebView and passes the view's signals on to it.
class DWebEngineFactory : public DWebViewFactory
{
public:
    DWebViewBackend *create(DWebView *host, bool teacher) override;
};
