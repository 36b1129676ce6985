# morvakine_unit_test(search_swap ...)
