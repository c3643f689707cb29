VIEW PRINT 1 TO 25
CLS
PRINT "Club evening, Friday at eight"
PRINT ""
PRINT "Bring your own machine: power strips are at the back."
PRINT "The big table has a green-screen monitor for anyone who needs one."
PRINT ""
PRINT "To start a program, type RUN and press Enter."
PRINT
PRINT "press any key to end..."
Z$ = INPUT$(1)
END
