// Stand-in so the client library links until its first classes land.
