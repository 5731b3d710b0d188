# fish completion for vessarin: its option words. /t, /s and /d take their text right after
# the letter, which fish shows as a completion ending in no space.
complete -c vessarin -f
complete -c vessarin -f -a '--json' -d 'the readings as one JSON document'
complete -c vessarin -f -a '--help' -d 'the usage text'
complete -c vessarin -f -a '--version' -d 'the version'
complete -c vessarin -f -a '-? /?' -d 'the usage text'
complete -c vessarin -f -a '/t -t' -d 'birth-date reading: /tYYYY,MM,DD'
complete -c vessarin -f -a '/s -s' -d 'name reading: /sSEI,MEI'
complete -c vessarin -f -a '/d -d' -d 'day reading: /dBIRTH,DAY'
