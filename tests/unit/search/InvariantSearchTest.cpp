// placeholder until the whole search is in place
