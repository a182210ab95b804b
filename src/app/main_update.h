#pragma once
// What the main window downloads and starts its updater with.

#include "app/uniMain.h"
#include "connection/update_download.h"
#include "platform/application.h"
#include "platform/http_fetch.h"
#include "platform/program_start.h"

namespace pallidor {

struct TfrmMain::UpdateParts {
    HttpFetch http;
    DetachedStarter starter;
    UpdateDownload download{http, starter, CurrentProgram(), [] { Application::Terminate(); }};
};

}  // namespace pallidor
