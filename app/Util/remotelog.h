#pragma once

// Initialises the remote log with the product's id and application key (a deployment
// setting, never logged) and its common parameters.  Called once, after the session
// manager has started.
void initRemoteLog();
